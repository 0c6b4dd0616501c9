/*
 * Builds the two HTML pages of a report as 8-bit byte arrays. Both pages share the same head, body
 * opening and closing. reportPage places the caller's section writes and a version footer between
 * them, while redirectPage adds a Refresh meta line and leaves the body empty. Every piece passes
 * through write, which appends CR LF and converts the text to Latin-1; escaped is what keeps names
 * intact through that conversion.
 */
#include "core/manager/ReportPage.h"

#include <QLocale>

namespace ReportPage {

namespace {

const QString LineEnd = QStringLiteral("\r\n");

// One write: the text, then CR LF.
void write(QByteArray& page, const QString& text)
{
    // toLatin1 turns any character beyond U+00FF into '?', which is why names go through escaped
    // before they reach a write.
    page += (text + LineEnd).toLatin1();
}

QString meta()
{
    return QStringLiteral("<meta name=\"GENERATOR\" content=\"") + GenText + QStringLiteral("\">");
}

// The lines from the body's opening to the table cell, the last two empty.
QStringList bodyOpening(const QString& heading, const QString& baseFontEnd)
{
    // Once the caller joins these with CR LF and write adds its own, the two empty entries leave
    // two blank lines after "<TR><TD>".
    return {
        QStringLiteral("<body BGCOLOR=\"#FFFFFF\">"),
        QStringLiteral("<font face=\"Tahoma\" size =\"4\"><b>") + heading + QStringLiteral("</b></font>"),
        QStringLiteral("<font BASEFONT SIZE=1 face=\"Arial\"") + baseFontEnd,
        QStringLiteral("<BR><BR><table WIDTH=640 Cellpadding=4 Border=0>"),
        QStringLiteral("<TR><TD>"),
        QString(),
        QString(),
    };
}

// The embedded CR LF puts the closing on two lines, and write ends the second.
const QString Closing = QStringLiteral("</TD></TR></table>\r\n</font></body>");

} // namespace

QString dateText(const QDateTime& when)
{
    return QLocale::c().toString(when.date(), QStringLiteral("M/d/yyyy"));
}

QString timeText(const QDateTime& when)
{
    // The C locale fixes the text whatever the user's locale: 14:05:09 gives "2:05:09 PM".
    return QLocale::c().toString(when.time(), QStringLiteral("h:mm:ss AP"));
}

QString noneLine(int indent, const QString& noneText)
{
    // indent counts "&nbsp;" entities, so an indent of 3 gives three of them.
    return QStringLiteral("&nbsp;").repeated(indent) + QStringLiteral("<font size =-1 color = \"GREEN\"><b>")
        + noneText + QStringLiteral("</b></font>");
}

QString escaped(const QString& name)
{
    QString out;
    out.reserve(name.size());
    // By code point, so that a character beyond U+FFFF (an emoji) becomes
    // one reference, not one per half of its UTF-16 pair.
    for (const char32_t c : name.toUcs4()) {
        switch (c) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        default:
            // A Latin-1 character such as U+00E9 keeps its single byte, while U+20AC becomes
            // "&#8364;".
            if (c > 0xFF)
                out += QStringLiteral("&#%1;").arg(uint(c));
            else
                out += QChar(c);
        }
    }
    return out;
}

QByteArray reportPage(const Frame& frame, const QStringList& sectionWrites, const QString& version)
{
    QStringList head { QStringLiteral("<html>"), QStringLiteral("<head>"), meta(),
        QStringLiteral("<title>") + frame.reportTitle + QStringLiteral("</title>"),
        QStringLiteral("</head>") };
    head += bodyOpening(frame.reportHeading, frame.baseFontEnd);

    QByteArray page;
    write(page, head.join(LineEnd));
    for (const QString& text : sectionWrites)
        write(page, text);
    // A CR LF inside this one write puts FooterText on its own line under the version.
    write(page,
        QStringLiteral("<BR><BR><CENTER><font size=-2>Generated with Sorvane Version ") + version + LineEnd
            + FooterText);
    write(page, Closing);
    return page;
}

QByteArray redirectPage(const Frame& frame)
{
    QStringList head { QStringLiteral("<html>"), QStringLiteral("<head>"), meta(),
        QStringLiteral("<META HTTP-EQUIV=\"Refresh\" content=\"") + frame.refreshTarget
            + QStringLiteral("\">"),
        QStringLiteral("<title>") + frame.redirectTitle + QStringLiteral("</title>"),
        QStringLiteral("</head>") };
    head += bodyOpening(frame.redirectHeading, frame.baseFontEnd);

    QByteArray page;
    write(page, head.join(LineEnd));
    // The redirect page has no sections or footer, so its head runs straight into the closing.
    write(page, Closing);
    return page;
}

} // namespace ReportPage
