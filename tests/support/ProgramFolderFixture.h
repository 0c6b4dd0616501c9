#pragma once

#include <QString>

class TempFolder;

// A freshly installed program folder (the shipped resources/ tree and the
// registry store) at <temp>/program, or another folder of the temporary one,
// free for a test to change. It holds no executable; a test that starts the
// program copies it in.
class ProgramFolderFixture {
public:
    explicit ProgramFolderFixture(const TempFolder& temp, const QString& folder = QStringLiteral("program"));

    QString path() const { return m_path; } // native

private:
    QString m_path;
};
