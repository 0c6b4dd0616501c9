/*
 * Keeps a stack of fault guards in Detail::activeFault: each guard pushes itself when built and
 * pops when destroyed. failsNext counts the matching operations, runs any scheduled action, then
 * decides whether to fail and sets errno.
 */
#include "core/common/FileSystemFaults.h"

#include <cerrno>
#include <utility>

namespace FileSystem {

FailingOperation::FailingOperation(Operations kinds, int nth, Repeat repeat, int error)
    : m_kinds(kinds)
    , m_nth(nth)
    , m_repeat(repeat)
    , m_error(error)
    , m_previous(Detail::activeFault)
{
    Detail::activeFault = this;
}

FailingOperation::~FailingOperation()
{
    Detail::activeFault = m_previous;
}

void FailingOperation::runAt(int call, std::function<void()> action)
{
    m_actionAt = call;
    m_action = std::move(action);
}

bool FailingOperation::failsNext(Operation kind)
{
    if (!m_kinds.testFlag(kind))
        return false;
    ++m_calls;
    if (m_action && m_calls == m_actionAt) {
        // The action runs under the previous guard, so its own operations are not counted or
        // failed here.
        Detail::activeFault = m_previous;
        m_action();
        Detail::activeFault = this;
    }
    // With nth 3, Once fails only call 3, FromThenOn fails calls 3, 4, 5 and on, and nth 0 never
    // fails.
    const bool fails = m_nth > 0 && (m_calls == m_nth || (m_repeat == Repeat::FromThenOn && m_calls > m_nth));
    if (!fails)
        return false;
    ++m_failures;
    errno = m_error;
    return true;
}

} // namespace FileSystem
