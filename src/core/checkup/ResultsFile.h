#pragma once

#include "core/common/IniDocument.h"

#include <QString>

// finalreport.ini, where the analysis records every problem it finds and from
// which the report is made. The phases add keys to it in memory; the run saves
// it. Its lines are read back by the report as plain text, so every name taken
// from a file is made one line before it becomes part of a key or value.
class ResultsFile {
public:
    static inline const QString ProblemActivities = QStringLiteral("Problem Activities");
    static inline const QString ProblemServices = QStringLiteral("Problem Services");
    static inline const QString ServicesActivities = QStringLiteral("Services-Activities");
    static inline const QString ProblemConsists = QStringLiteral("Problem Consists");
    static inline const QString MissingLocomotives = QStringLiteral("Missing Locomotives");
    static inline const QString MissingWagons = QStringLiteral("Missing Wagons");
    // Only where some file could not be read, after the six.
    static inline const QString FilesNotRead = QStringLiteral("Files Not Read");

    // The six sections in their order, each holding only its "=" line.
    void createSections();

    // A key that exists keeps its place and first spelling and takes the new
    // value; a new one goes to the end of its section. Line breaks and NULs
    // become blanks; in the key "=" becomes "-" and a leading "[" a "(", so no
    // name can end a key early, add a line or open a section.
    void write(const QString& section, const QString& key, const QString& value = {});
    void remove(const QString& section, const QString& key);

    QByteArray toBytes() const { return m_document.toBytes(); }
    [[nodiscard]] bool save(const QString& file) const;

private:
    IniDocument m_document;
};

// The shapes of the keys, each piece proper-cased where the report shows it so.
namespace ResultKeys {

QString problemActivity(const QString& route, const QString& activityName);
QString problemService(const QString& route, const QString& stem, const QString& consist);
QString missingService(const QString& route, const QString& service, const QString& activityName);
QString setAsideConsist(const QString& consistFile);
QString serviceConsist(const QString& consist, bool presentNowhere);
QString missingStock(const QString& prefix, const QString& file, const QString& folder);
// The n-th file that could not be read; its value is the file's path below
// the simulator folder, which a key could not hold whole.
QString fileNotRead(int n);
// The train set gave no engine or wagon, so nothing was judged or set aside;
// the value says why: it is missing, empty, or could not be read.
inline const QString TrainSetUnreadable = QStringLiteral("SET:Trains\\TrainSet");
inline const QString TrainSetMissing = QStringLiteral("missing");
inline const QString TrainSetEmpty = QStringLiteral("empty");
inline const QString TrainSetNotRead = QStringLiteral("unreadable");
// The value of a setAsideConsist key whose consist could not be moved.
inline const QString NotSetAside = QStringLiteral("not moved");

// Text from a file made one line: CR, LF and NUL become blanks.
QString toOneLine(QString text);

} // namespace ResultKeys
