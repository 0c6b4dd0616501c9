#pragma once

#include <QString>

// A display as the run command's probe finds it: a socket where an X server
// or a Wayland compositor would listen. One that answers listens, and the
// kernel takes the probe's connection into its backlog, so nothing needs to
// run in the test while the script probes; one that does not answer is only
// bound, so it keeps its address from every other test and refuses the
// connection, as a socket left behind by a server that is gone does.
class DisplayStandIn {
public:
    enum class Answers { Yes, No };

    // ":n", the abstract socket "/tmp/.X11-unix/Xn" for the first n that no
    // other display takes.
    static DisplayStandIn local(Answers answers);
    // "127.0.0.1:n", TCP port 6000 + n.
    static DisplayStandIn overTcp(Answers answers);
    // A Wayland socket at the path, which the display is named by.
    static DisplayStandIn wayland(const QString& path, Answers answers);

    DisplayStandIn(DisplayStandIn&& other) noexcept;
    DisplayStandIn& operator=(DisplayStandIn&&) = delete;
    DisplayStandIn(const DisplayStandIn&) = delete;
    DisplayStandIn& operator=(const DisplayStandIn&) = delete;
    ~DisplayStandIn();

    const QString& name() const { return m_name; }

private:
    DisplayStandIn(int socket, QString name);

    int m_socket;
    QString m_name;
};
