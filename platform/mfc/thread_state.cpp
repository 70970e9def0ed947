/*
 * Holds one ThreadState per thread, which maps window handles to objects: permanent ones
 * registered through CWnd::Attach, and temporaries made on demand for handles with no object. Each
 * temporary records whether a message was being handled when it was made. beginMessage and
 * endMessage keep a stack of handled messages, and when the outermost one ends, the flagged
 * temporaries are released. Temporaries never own their handles: each is emptied before it is
 * destroyed, so no destructor acts on the handle.
 */
#include "thread_state.h"

#include <algorithm>

namespace platform::mfc {

ThreadState& threadState() {
    thread_local ThreadState state;
    return state;
}

// The handles belong to others, so each is cleared before the objects are destroyed.
ThreadState::~ThreadState() {
    // The handles belong to someone else: let go of them before the objects go.
    for (auto& temporary : windows_) temporary.object->m_hWnd = nullptr;
    for (auto& temporary : dcs_) temporary.object->Detach();
    for (auto& temporary : objects_) temporary.object->Detach();
    windows_.clear();
    dcs_.clear();
    objects_.clear();
}

CWnd* ThreadState::permanent(HWND hWnd) const {
    auto found = permanent_.find(hWnd);
    return found == permanent_.end() ? nullptr : found->second;
}

void ThreadState::attach(HWND hWnd, CWnd* pWnd) { permanent_[hWnd] = pWnd; }

void ThreadState::detach(HWND hWnd) { permanent_.erase(hWnd); }

// Linear search: the same handle returns the same temporary until it is dropped. The handle is set
// directly rather than through Attach, so it never enters the permanent map.
CWnd* ThreadState::temporaryWindow(HWND hWnd) {
    for (auto& temporary : windows_)
        if (temporary.object->m_hWnd == hWnd) return temporary.object.get();
    auto object = std::make_unique<CWnd>();
    object->m_hWnd = hWnd;
    CWnd* result = object.get();
    windows_.push_back({std::move(object), !handling_.empty()});
    return result;
}

// Attach marks the DC as not owned, so the temporary never deletes the platform DC.
CDC* ThreadState::temporaryDC(HDC hDC) {
    for (auto& temporary : dcs_)
        if (temporary.object->m_hDC == hDC) return temporary.object.get();
    auto object = std::make_unique<CDC>();
    object->Attach(hDC);
    CDC* result = object.get();
    dcs_.push_back({std::move(object), !handling_.empty()});
    return result;
}

void ThreadState::beginMessage(const HandledMessage& message) { handling_.push_back(message); }

// Only the end of the outermost message drops temporaries. A FromHandle pointer obtained inside a
// nested message stays valid until the outer handler returns.
void ThreadState::endMessage() {
    handling_.pop_back();
    if (handling_.empty()) dropMessageTemporaries();
}

// Matches on the window handle and all three message values. On a match the record is cleared, so
// the dialog procedure declines only the first arrival.
bool ThreadState::takeDeclined(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!declined_ || !declined_->window || declined_->window->m_hWnd != hWnd || declined_->message != message ||
        declined_->wParam != wParam || declined_->lParam != lParam)
        return false;
    declined_ = nullptr;
    return true;
}

// Each flagged temporary is emptied before erase_if destroys it. Temporaries made outside any
// message are kept.
void ThreadState::dropMessageTemporaries() {
    auto drop = [](auto& list, auto release) {
        std::erase_if(list, [&](auto& temporary) {
            if (!temporary.fromMessage) return false;
            release(*temporary.object);
            return true;
        });
    };
    drop(windows_, [](CWnd& wnd) { wnd.m_hWnd = nullptr; });
    drop(dcs_, [](CDC& dc) { dc.Detach(); });
    drop(objects_, [](CGdiObject& object) { object.Detach(); });
}

}  // namespace platform::mfc
