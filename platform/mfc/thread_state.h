// What the framework keeps per thread: which C++ object belongs to which
// window (permanent objects), the temporary objects FromHandle hands out, the
// message being handled (for CWnd::Default), and the dialog object that
// CDialog::DoModal is making.
//
// Temporaries made while a message is handled go when the outermost message
// of the thread is done; those made outside any message live as long as the
// thread.
#pragma once

#include <afxwin.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace platform::mfc {

struct HandledMessage {
    CWnd* window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class ThreadState {
public:
    ThreadState() = default;
    ~ThreadState();
    ThreadState(const ThreadState&) = delete;
    ThreadState& operator=(const ThreadState&) = delete;

    // ---- permanent objects -------------------------------------------------
    CWnd* permanent(HWND hWnd) const;
    void attach(HWND hWnd, CWnd* pWnd);
    void detach(HWND hWnd);

    // ---- temporaries ---------------------------------------------------------
    CWnd* temporaryWindow(HWND hWnd);
    CDC* temporaryDC(HDC hDC);
    // A temporary GDI object of type T (CGdiObject or a class derived from it).
    template <class T>
    T* temporaryObject(HGDIOBJ hObject);

    // ---- the message being handled ----------------------------------------------
    const HandledMessage* current() const { return handling_.empty() ? nullptr : &handling_.back(); }
    void beginMessage(const HandledMessage& message);
    void endMessage();

    // ---- a dialog's default handling --------------------------------------------
    // While CWnd::DefWindowProc lets the dialog manager handle a message, the
    // framework's dialog procedure must decline that message once, as the
    // dialog manager asks it first.
    const HandledMessage* declinedMessage() const { return declined_; }
    void setDeclinedMessage(const HandledMessage* message) { declined_ = message; }
    bool takeDeclined(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    // ---- the dialog being made ----------------------------------------------------
    CWnd* creating = nullptr;

private:
    template <class T>
    struct Temporary {
        std::unique_ptr<T> object;
        bool fromMessage;  // made while a message was handled
    };
    void dropMessageTemporaries();

    std::unordered_map<HWND, CWnd*> permanent_;
    std::vector<Temporary<CWnd>> windows_;
    std::vector<Temporary<CDC>> dcs_;
    std::vector<Temporary<CGdiObject>> objects_;
    std::vector<HandledMessage> handling_;
    const HandledMessage* declined_ = nullptr;
};

ThreadState& threadState();

template <class T>
T* ThreadState::temporaryObject(HGDIOBJ hObject) {
    if (!hObject) return nullptr;
    for (auto& temporary : objects_) {
        if (temporary.object->m_hObject != hObject) continue;
        if (auto* typed = dynamic_cast<T*>(temporary.object.get())) return typed;
    }
    auto object = std::make_unique<T>();
    object->m_hObject = hObject;
    T* result = object.get();
    objects_.push_back({std::move(object), !handling_.empty()});
    return result;
}

// Handles one message of a window: the message is current for its handlers
// until the scope ends.
class MessageScope {
public:
    MessageScope(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        threadState().beginMessage({pWnd, message, wParam, lParam});
    }
    ~MessageScope() { threadState().endMessage(); }
    MessageScope(const MessageScope&) = delete;
    MessageScope& operator=(const MessageScope&) = delete;
};

}  // namespace platform::mfc
