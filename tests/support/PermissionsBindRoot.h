#pragma once

// While it lives, permission bits bind the calling thread as they bind any
// user: root's power to read, write and search past them is set aside, so a
// test can make a folder or a file unreadable with chmod as root too (CI
// runs as root). For any other user it changes nothing.
class PermissionsBindRoot {
public:
    PermissionsBindRoot();
    ~PermissionsBindRoot();
    PermissionsBindRoot(const PermissionsBindRoot&) = delete;
    PermissionsBindRoot& operator=(const PermissionsBindRoot&) = delete;

    // False when the powers were held and could not be set aside.
    bool holds() const { return m_holds; }

private:
    bool m_holds = true;
    bool m_dropped = false;
};
