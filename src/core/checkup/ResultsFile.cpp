/*
 * Builds the results document in memory through an IniDocument. createSections lays down the
 * sections, write and remove edit keys once made one line, and save writes the whole document out.
 * The ResultKeys functions compose the key texts the phases pass to write, proper-casing route,
 * file and folder names.
 */
#include "core/checkup/ResultsFile.h"

#include "core/common/ProperCase.h"

using ResultKeys::toOneLine;

void ResultsFile::createSections()
{
    // An empty key with an empty value gives each section its lone "=" line, so all six exist in
    // this order before any problem is written.
    for (const QString& section : { ProblemActivities, ProblemServices, ServicesActivities, ProblemConsists,
             MissingLocomotives, MissingWagons })
        m_document.setValue(section, QString(), QString());
}

void ResultsFile::write(const QString& section, const QString& key, const QString& value)
{
    // Only the key gets the "=" and "[" changes; the value is just made one line.
    QString safeKey = toOneLine(key).replace(u'=', u'-');
    if (safeKey.startsWith(u'['))
        safeKey[0] = u'(';
    m_document.setValue(section, safeKey, toOneLine(value));
}

void ResultsFile::remove(const QString& section, const QString& key)
{
    m_document.removeKey(section, toOneLine(key).replace(u'=', u'-'));
}

bool ResultsFile::save(const QString& file) const
{
    return m_document.saveTo(file);
}

namespace ResultKeys {

QString toOneLine(QString text)
{
    for (QChar& c : text) {
        // Each CR, LF or NUL is replaced in place, so the text keeps its length.
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            c = u' ';
    }
    return text;
}

QString problemActivity(const QString& route, const QString& activityName)
{
    // The route sits between "ACT:" and "][ ", and the activity name follows without
    // proper-casing.
    return QStringLiteral("ACT:") + ProperCase::apply(route) + QStringLiteral("][ ") + activityName;
}

QString problemService(const QString& route, const QString& stem, const QString& consist)
{
    return QStringLiteral("SRV:") + ProperCase::apply(route) + QStringLiteral("][") + ProperCase::apply(stem)
        + QStringLiteral(".srv Consist: ") + ProperCase::apply(consist) + QStringLiteral(".con");
}

QString missingService(const QString& route, const QString& service, const QString& activityName)
{
    return QStringLiteral("SRVACT:") + ProperCase::apply(route) + QStringLiteral("][")
        + ProperCase::apply(service) + QStringLiteral(".srv MISSING: ") + activityName;
}

QString setAsideConsist(const QString& consistFile)
{
    return QStringLiteral("CON:") + ProperCase::apply(consistFile);
}

QString serviceConsist(const QString& consist, bool presentNowhere)
{
    return QStringLiteral("CON:") + ProperCase::apply(consist) + QStringLiteral(".con")
        + (presentNowhere ? QStringLiteral(" (MISSING!)") : QString());
}

QString missingStock(const QString& prefix, const QString& file, const QString& folder)
{
    return prefix + ProperCase::apply(file) + QStringLiteral(" Folder: ") + ProperCase::apply(folder);
}

QString fileNotRead(int n)
{
    // n is the caller's count, so the third file is "FILE:3".
    return QStringLiteral("FILE:") + QString::number(n);
}

} // namespace ResultKeys
