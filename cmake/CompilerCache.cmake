# Compiles through ccache where it is installed, so that a rebuild of the same
# sources (another preset's clean build, a fresh clone in CI, a second work
# tree) reuses what was compiled before. scripts/dev sets CCACHE_BASEDIR and
# CCACHE_NOHASHDIR so that hits do not depend on the checkout's folder.
# Turn it off with -DUSE_CCACHE=OFF.
option(USE_CCACHE "Compile through ccache when it is installed" ON)
if(USE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    find_program(CCACHE_PROGRAM ccache)
    if(CCACHE_PROGRAM)
        set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
        set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
    endif()
endif()
