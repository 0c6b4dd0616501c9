#include "Forms.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
struct Lifecycle {
    QList<Form*> loaded;
    // Modal windows whose loops are running, innermost last.
    QList<QPointer<Form>> modal;
    // Modeless windows in the order they were last shown.
    QList<QPointer<Form>> front;
    bool activationQueued = false;
};

Lifecycle& lifecycle()
{
    static Lifecycle state;
    return state;
}
} // namespace

int Forms::count()
{
    return static_cast<int>(lifecycle().loaded.size());
}

Form* Forms::at(int index)
{
    return lifecycle().loaded.at(index);
}

QList<Form*> Forms::loaded()
{
    return lifecycle().loaded;
}

Form* Forms::active()
{
    const Lifecycle& state = lifecycle();
    if (!state.modal.isEmpty()) {
        Form* top = state.modal.last();
        return top && top->m_loaded ? top : nullptr;
    }
    for (auto it = state.front.crbegin(); it != state.front.crend(); ++it) {
        if (*it && (*it)->m_loaded && (*it)->isVisible()) {
            return *it;
        }
    }
    return nullptr;
}

void Forms::add(Form* form)
{
    form->m_loaded = true;
    lifecycle().loaded.append(form);
}

void Forms::remove(Form* form)
{
    Lifecycle& state = lifecycle();
    state.loaded.removeOne(form);
    state.front.removeAll(form);
    if (state.loaded.isEmpty()) {
        quitWhenNoneLeft();
    }
}

void Forms::runLoadHandler(Form* form)
{
    form->onLoad();
}

void Forms::pushModal(Form* form)
{
    lifecycle().modal.append(form);
}

void Forms::popModal(Form* form)
{
    lifecycle().modal.removeAll(form);
}

void Forms::bringToFront(Form* form)
{
    Lifecycle& state = lifecycle();
    state.front.removeAll(form);
    state.front.append(form);
}

void Forms::scheduleActivation()
{
    Lifecycle& state = lifecycle();
    if (state.activationQueued) {
        return;
    }
    state.activationQueued = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &Forms::settleActivation, Qt::QueuedConnection);
}

// Runs from the event loop, never inside the handler that asked for it, so an
// activation always starts after the code that showed or closed a window has
// returned.
void Forms::settleActivation()
{
    lifecycle().activationQueued = false;
    Form* form = active();
    if (!form || !form->m_activationPending || form->m_activating) {
        return;
    }
    form->m_activationPending = false;
    form->m_activating = true;
    const QPointer<Form> guard(form);
    form->activate();
    if (guard) {
        guard->m_activating = false;
    }
    // A modal window opened from inside the activation asked for another one
    // when it closed; it runs now that this one has returned.
    scheduleActivation();
}

// The program ends when the event in progress returns with no window left;
// a handler that unloads its window and loads the next one keeps it running.
void Forms::quitWhenNoneLeft()
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (lifecycle().loaded.isEmpty()) {
                QCoreApplication::quit();
            }
        },
        Qt::QueuedConnection);
}
