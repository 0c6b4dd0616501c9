#pragma once

#include "Form.h"

#include <QList>

#include <typeinfo>
#include <utility>

// The program's loaded windows, oldest first, and the lifecycle's own idea of
// which window is active. Activation is decided here, from showing and
// closing windows, never from the window manager's focus: switching to
// another program and back must not run an activation again.
class Forms {
public:
    static int count();
    static Form* at(int index);
    static QList<Form*> loaded();

    // The loaded window of exactly this class, if any.
    template <class T> static T* find();

    // Each screen is one window object: loading a screen that is already
    // loaded hands back that window and runs no load handler. Otherwise the
    // window is created from its design-time state, joins the end of the list
    // and its load handler runs.
    template <class T, class... Args> static T* load(Args&&... args);

    // The window the user works in: the innermost modal window while one runs,
    // else the modeless window shown last. None while a modal window has
    // unloaded itself to hand over to the next one and its chain has not
    // returned yet.
    static Form* active();

private:
    friend class Form;

    static void add(Form* form);
    static void remove(Form* form);
    static void runLoadHandler(Form* form);
    static void pushModal(Form* form);
    static void popModal(Form* form);
    static void bringToFront(Form* form);
    static void scheduleActivation();
    static void settleActivation();
    static void quitWhenNoneLeft();
};

template <class T> T* Forms::find()
{
    for (Form* form : loaded()) {
        if (typeid(*form) == typeid(T)) {
            return static_cast<T*>(form);
        }
    }
    return nullptr;
}

template <class T, class... Args> T* Forms::load(Args&&... args)
{
    if (T* existing = find<T>()) {
        return existing;
    }
    T* form = new T(std::forward<Args>(args)...);
    add(form);
    runLoadHandler(form);
    return form;
}
