#pragma once

#include <QString>

class TempFolder;

// A copy of the built program folder (the executable beside resources/ and
// registry.ini) at <temp>/program, free for a test to change.
class ProgramFolderFixture {
public:
    explicit ProgramFolderFixture(const TempFolder& temp);

    QString path() const { return m_path; } // native

private:
    QString m_path;
};
