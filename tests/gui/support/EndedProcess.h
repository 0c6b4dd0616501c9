#pragma once

#include <QtGlobal>

#include <cstdlib>
#include <functional>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// A forked child that runs an action and ends without unwinding, as a killed
// copy of the program does. Until it is reaped it stays a zombie: its number
// is still taken, but the system no longer says what it ran.
class EndedProcess {
public:
    explicit EndedProcess(const std::function<bool()>& action = [] { return true; })
    {
        m_child = fork();
        if (m_child == 0)
            std::_Exit(action() ? 0 : 1);
        // Waits for the end without reaping it.
        siginfo_t info {};
        m_succeeded = m_child > 0 && waitid(P_PID, id_t(m_child), &info, WEXITED | WNOWAIT) == 0
            && info.si_code == CLD_EXITED && info.si_status == 0;
    }
    ~EndedProcess() { reap(); }
    EndedProcess(const EndedProcess&) = delete;
    EndedProcess& operator=(const EndedProcess&) = delete;

    // The action returned true.
    bool succeeded() const { return m_succeeded; }
    qint64 pid() const { return m_child; }

    // The number is free from now on.
    void reap()
    {
        if (m_child > 0)
            waitpid(m_child, nullptr, 0);
        m_child = -1;
    }

private:
    pid_t m_child = -1;
    bool m_succeeded = false;
};
