// COM's runtime: initialisation counted per thread, CoCreateInstance over the
// class table, reference counts, task memory.
#include <gtest/gtest.h>
#include <imaging.h>

#include <functional>
#include <thread>
#include <vector>

#include "platform/com/class_table.h"
#include "platform/com/com_object.h"
#include "platform/com/imaging_faults.h"

namespace {

using platform::com::imagingFaults;

// COM's state belongs to a thread, so every case runs on a thread of its own.
void onFreshThread(const std::function<void()>& body) { std::thread(body).join(); }

// A non-null value put into an out-pointer before a call, so a failing call that leaves the
// pointer untouched shows up as a mismatch against nullptr instead of passing by chance.
void* const kSentinel = reinterpret_cast<void*>(0xdeadbeef);

// Tries to make the imaging factory on the calling thread and hands back only the HRESULT. On
// success it releases the object at once, so no case leaves one alive. On failure it checks that
// the call replaced the sentinel with nullptr.
HRESULT createFactory() {
    void* object = kSentinel;
    HRESULT hr = CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &object);
    if (SUCCEEDED(hr)) static_cast<IImagingFactory*>(object)->Release();
    else EXPECT_EQ(object, nullptr);
    return hr;
}

// The operations a case of kInitCases performs, in order, on a thread of its own.
enum class Op { InitMulti, InitApartment, Uninit, Create };

struct Step {
    Op op;
    HRESULT expected;  // ignored for Uninit
};

struct InitCase {
    const char* name;
    std::vector<Step> steps;
};

// Each case is a script run on a fresh thread. In EachInitNeedsItsUninit the thread initialises
// twice (S_OK, then S_FALSE), so after one Uninit the count is still one and Create succeeds; only
// the second Uninit brings it to zero, and then Create fails with CO_E_NOTINITIALIZED.
// OtherModelRefusedAndNotCounted shows that the refused apartment-threaded call adds nothing,
// because a single Uninit leaves the thread uninitialised.
const InitCase kInitCases[] = {
    {"NotInitialised", {{Op::Create, CO_E_NOTINITIALIZED}}},
    {"FirstThenCounted", {{Op::InitMulti, S_OK}, {Op::InitMulti, S_FALSE}, {Op::Create, S_OK}}},
    {"EachInitNeedsItsUninit",
     {{Op::InitMulti, S_OK},
      {Op::InitMulti, S_FALSE},
      {Op::Uninit, 0},
      {Op::Create, S_OK},
      {Op::Uninit, 0},
      {Op::Create, CO_E_NOTINITIALIZED}}},
    {"OtherModelRefusedAndNotCounted",
     {{Op::InitMulti, S_OK},
      {Op::InitApartment, RPC_E_CHANGED_MODE},
      {Op::Uninit, 0},
      {Op::Create, CO_E_NOTINITIALIZED}}},
    {"ModelChosenAfterFullUninit",
     {{Op::InitMulti, S_OK}, {Op::Uninit, 0}, {Op::InitApartment, S_OK}, {Op::Create, S_OK}}},
    {"ExtraUninitIgnored", {{Op::Uninit, 0}, {Op::InitMulti, S_OK}, {Op::Create, S_OK}}},
};

TEST(ComInitialisation, CountsPerThread) {
    for (const InitCase& c : kInitCases) {
        // All cases share one TEST, so the trace puts the case's name on any failure message.
        SCOPED_TRACE(c.name);
        // A new thread per case keeps one case's count, including a deliberately unbalanced one
        // such as ExtraUninitIgnored, from carrying into the next case.
        onFreshThread([&] {
            for (size_t i = 0; i < c.steps.size(); ++i) {
                SCOPED_TRACE("step " + std::to_string(i));
                const Step& step = c.steps[i];
                switch (step.op) {
                    case Op::InitMulti: EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), step.expected); break;
                    case Op::InitApartment:
                        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), step.expected);
                        break;
                    // CoUninitialize returns nothing, so the step's expected value is unused here
                    // and the cases put 0 in it.
                    case Op::Uninit: CoUninitialize(); break;
                    case Op::Create: EXPECT_EQ(createFactory(), step.expected); break;
                }
            }
        });
    }
}

// Refused calls must not count. After three refusals the thread is still uninitialised, so Create
// fails, and the next valid call returns S_OK rather than S_FALSE.
TEST(ComInitialisation, RefusesBadArgumentsWithoutCounting) {
    onFreshThread([] {
        int reserved = 0;
        // The reserved first argument must be null; any pointer there is refused.
        EXPECT_EQ(CoInitializeEx(&reserved, COINIT_MULTITHREADED), E_INVALIDARG);
        EXPECT_EQ(CoInitializeEx(nullptr, 0x100), E_INVALIDARG);
        // The switch makes initialisation fail as if memory ran out. clear() turns it off again
        // before the checks that follow.
        imagingFaults().setInitializeFails(true);
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), E_OUTOFMEMORY);
        imagingFaults().clear();
        EXPECT_EQ(createFactory(), CO_E_NOTINITIALIZED);
        // S_OK, not S_FALSE, shows that none of the three refused calls was counted.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        CoUninitialize();
    });
}

// The inner thread runs while the outer one holds an initialisation and still gets
// CO_E_NOTINITIALIZED. onFreshThread joins, so the outer thread continues only after the inner
// check has finished.
TEST(ComInitialisation, OneThreadsInitialisationDoesNotServeAnother) {
    onFreshThread([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        onFreshThread([] { EXPECT_EQ(createFactory(), CO_E_NOTINITIALIZED); });
        EXPECT_EQ(createFactory(), S_OK);
        CoUninitialize();
    });
}

// One CoCreateInstance call's arguments, whether the factory is switched off for it, and the
// HRESULT it must return.
struct CreateCase {
    const char* name;
    CLSID clsid;
    bool withOuter;
    DWORD context;
    IID iid;
    bool factorySwitchedOff;
    HRESULT expected;
};

// A CLSID that is not in the class table. The registration test below also uses it to add a class
// for a while.
const CLSID kUnknownClass = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

// Only in-process creation is served. CLSCTX_ALL includes the in-process bit and succeeds, while
// CLSCTX_LOCAL_SERVER alone gets REGDB_E_CLASSNOTREG, the same as an unknown class. A non-null
// outer unknown is refused with CLASS_E_NOAGGREGATION.
const CreateCase kCreateCases[] = {
    {"Factory", CLSID_ImagingFactory, false, CLSCTX_INPROC_SERVER, IID_IImagingFactory, false, S_OK},
    {"FactoryAsUnknown", CLSID_ImagingFactory, false, CLSCTX_INPROC_SERVER, IID_IUnknown, false, S_OK},
    {"FactoryInAnyContext", CLSID_ImagingFactory, false, CLSCTX_ALL, IID_IImagingFactory, false, S_OK},
    {"InterfaceItLacks", CLSID_ImagingFactory, false, CLSCTX_INPROC_SERVER, IID_IImage, false, E_NOINTERFACE},
    {"UnknownClass", kUnknownClass, false, CLSCTX_INPROC_SERVER, IID_IUnknown, false, REGDB_E_CLASSNOTREG},
    {"OutOfProcessOnly", CLSID_ImagingFactory, false, CLSCTX_LOCAL_SERVER, IID_IImagingFactory, false,
     REGDB_E_CLASSNOTREG},
    {"Aggregated", CLSID_ImagingFactory, true, CLSCTX_INPROC_SERVER, IID_IUnknown, false, CLASS_E_NOAGGREGATION},
    {"FactorySwitchedOff", CLSID_ImagingFactory, false, CLSCTX_INPROC_SERVER, IID_IImagingFactory, true,
     CLASS_E_CLASSNOTAVAILABLE},
};

TEST(CoCreateInstance, AnswersFromTheClassTable) {
    onFreshThread([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        for (const CreateCase& c : kCreateCases) {
            SCOPED_TRACE(c.name);
            // Comparing the count of live objects before and after each case means every case,
            // failing or not, must end with as many objects as it started with.
            long liveBefore = platform::com::liveObjects();
            imagingFaults().setFactoryUnavailable(c.factorySwitchedOff);
            // Any non-null value serves as the outer unknown here; these cases depend only on
            // whether it is null.
            IUnknown* outer = reinterpret_cast<IUnknown*>(0x1000);
            void* object = kSentinel;
            HRESULT hr = CoCreateInstance(c.clsid, c.withOuter ? outer : nullptr, c.context, c.iid, &object);
            // Cleared straight after the call, so a switched-off factory cannot affect the Release
            // below or the next case.
            imagingFaults().clear();
            EXPECT_EQ(hr, c.expected);
            if (SUCCEEDED(hr)) {
                ASSERT_NE(object, nullptr);
                EXPECT_EQ(platform::com::liveObjects(), liveBefore + 1);
                // Release returning 0 shows the new object held exactly one reference, the
                // caller's.
                EXPECT_EQ(static_cast<IUnknown*>(object)->Release(), 0u);
            } else {
                EXPECT_EQ(object, nullptr);
            }
            EXPECT_EQ(platform::com::liveObjects(), liveBefore) << "an object was left behind";
        }
        // A null out-pointer is refused with E_INVALIDARG.
        EXPECT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr),
                  E_INVALIDARG);
        CoUninitialize();
    });
}

// A class of the test's own, counting how many of its objects were freed.
class CountedObject : public IUnknown {
public:
    // freed_ points at the test's counter, which the destructor increments, so the test can see
    // the moment the last Release deletes the object.
    explicit CountedObject(int* freed) : freed_(freed) {}
    virtual ~CountedObject() { ++*freed_; }
    // Answers only IID_IUnknown. Any other IID clears *ppv and returns E_NOINTERFACE without
    // adding a reference.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        *ppv = IsEqualIID(riid, IID_IUnknown) ? this : nullptr;
        if (!*ppv) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    // The remaining count is kept in a local, so nothing is read from the object after delete
    // this.
    STDMETHODIMP_(ULONG) Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

private:
    int* freed_;
    // Starts at 1: whoever creates the object holds that reference and must release it.
    ULONG refs_ = 1;
};

TEST(CoCreateInstance, MakesRegisteredClassesOnlyWhileRegistered) {
    onFreshThread([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        int freed = 0;
        void* object = nullptr;
        {
            // The registration adds kUnknownClass with a creation function for as long as this
            // block lasts. After the block, creating the class gets REGDB_E_CLASSNOTREG again.
            platform::com::ClassRegistration registration(kUnknownClass, CLSCTX_INPROC_SERVER,
                                                          [&freed](REFIID riid, void** ppv) {
                                                              // The creator holds one reference, QueryInterface
                                                              // adds the caller's, and Release drops the
                                                              // creator's. On success the caller holds the only
                                                              // reference; on E_NOINTERFACE the object is deleted
                                                              // at once, which moves freed from 1 to 2.
                                                              auto* made = new CountedObject(&freed);
                                                              HRESULT hr = made->QueryInterface(riid, ppv);
                                                              made->Release();
                                                              return hr;
                                                          });
            ASSERT_EQ(CoCreateInstance(kUnknownClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), S_OK);
            EXPECT_EQ(static_cast<IUnknown*>(object)->Release(), 0u);
            EXPECT_EQ(freed, 1);
            EXPECT_EQ(CoCreateInstance(kUnknownClass, nullptr, CLSCTX_INPROC_SERVER, IID_IImage, &object),
                      E_NOINTERFACE);
            EXPECT_EQ(freed, 2) << "the object without the interface is freed at once";
        }
        EXPECT_EQ(CoCreateInstance(kUnknownClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
                  REGDB_E_CLASSNOTREG);
        CoUninitialize();
    });
}

// Two interface pointers to one object share one count. Creation gives 1 and QueryInterface makes
// 2; AddRef makes 3, then two Releases bring it back to 1, and the Release through IUnknown frees
// the object.
TEST(ReferenceCounting, LastReleaseFreesTheObjectWhicheverInterfaceHoldsIt) {
    onFreshThread([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        long liveBefore = platform::com::liveObjects();
        IImagingFactory* factory = nullptr;
        ASSERT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                                   reinterpret_cast<void**>(&factory)),
                  S_OK);
        IUnknown* unknown = nullptr;
        ASSERT_EQ(factory->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
        EXPECT_EQ(factory->AddRef(), 3u);
        EXPECT_EQ(factory->Release(), 2u);
        EXPECT_EQ(factory->Release(), 1u);
        // Still alive, held only through unknown.
        EXPECT_EQ(platform::com::liveObjects(), liveBefore + 1);
        EXPECT_EQ(unknown->Release(), 0u);
        EXPECT_EQ(platform::com::liveObjects(), liveBefore);
        CoUninitialize();
    });
}

// Runs on the test's own thread without initialising COM, so task memory is expected to work on an
// uninitialised thread.
TEST(TaskMemory, AllocatesResizesAndFrees) {
    // A zero-byte request still returns a non-null block that must be freed.
    void* empty = CoTaskMemAlloc(0);
    EXPECT_NE(empty, nullptr);
    CoTaskMemFree(empty);

    auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(4));
    ASSERT_NE(bytes, nullptr);
    for (BYTE i = 0; i < 4; ++i) bytes[i] = i;
    // Growing from 4 to 4096 bytes keeps the first 4 bytes, but the block may move, so the old
    // pointer is replaced by the result.
    bytes = static_cast<BYTE*>(CoTaskMemRealloc(bytes, 4096));
    ASSERT_NE(bytes, nullptr);
    for (BYTE i = 0; i < 4; ++i) EXPECT_EQ(bytes[i], i);
    EXPECT_EQ(CoTaskMemRealloc(bytes, 0), nullptr);  // freed

    // Reallocating null acts as a fresh allocation.
    void* fresh = CoTaskMemRealloc(nullptr, 8);
    EXPECT_NE(fresh, nullptr);
    CoTaskMemFree(fresh);
    // Freeing null is accepted and does nothing.
    CoTaskMemFree(nullptr);
}

}  // namespace
