/*
 * Tests how targets become URLs and how they are handed to the desktop's opener. Web, mail and
 * file URLs pass through as given, while plain paths become local file URLs. The opening test puts
 * a shell script named xdg-open on a PATH that holds only a temporary folder, and sets the
 * script's exit status for each case. It then checks what open() returned, which scripted message
 * boxes were shown and which arguments the script received.
 */
#include "support/QtPrinters.h"

#include "gui/toolkit/DesktopOpener.h"
#include "gui/toolkit/MessageBox.h"
#include "gui/toolkit/NotOpenedMessage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(DesktopOpenerTest, WebAddressesStayUrlsAndPathsBecomeLocalFiles)
{
    const struct {
        const char* target;
        QUrl url;
    } cases[] = {
        { "http://www.example.com/support.html", QUrl("http://www.example.com/support.html") },
        { "https://example.com/a?b=c", QUrl("https://example.com/a?b=c") },
        { "mailto:someone@example.com", QUrl("mailto:someone@example.com") },
        { "file:///opt/sorvane/resources/files/help.html#index",
            QUrl("file:///opt/sorvane/resources/files/help.html#index") },
        { "/opt/sorvane/routes/read me #1.txt", QUrl::fromLocalFile("/opt/sorvane/routes/read me #1.txt") },
        { "/opt/sorvane/downloaded_routes", QUrl::fromLocalFile("/opt/sorvane/downloaded_routes") },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopOpener::urlFor(c.target), c.url) << c.target;
    }
}

// The desktop's opener is xdg-open, and only its exit status says whether a
// program took the target; a stand-in on the PATH answers as it would.
TEST(DesktopOpenerTest, OpensThroughXdgOpenAndNamesWhatDidNotOpen)
{
    QTemporaryDir folder;
    const QString document = folder.filePath("read me #1.txt");
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString arguments = folder.filePath("arguments");
    const struct {
        const char* what;
        QString target;
        const char* exit; // the stand-in's last line; nullptr: there is no opener
        bool started;
        QString notOpened;
    } cases[] = {
        { "a program opens the document", document, "exit 0", true, {} },
        { "a program opens the web page", "http://www.example.com/a?b=c&d", "exit 0", true, {} },
        { "no program for the type", document, "exit 3", true, document },
        { "the browser refuses to start", "http://www.example.com/", "exit 4", true,
            "http://www.example.com/" },
        { "the opener is killed", document, "kill -9 $$", true, document },
        { "the help at its index, no browser", QUrl::fromLocalFile(document).toString() + "#index", "exit 4",
            true, document },
        { "no opener at all", document, nullptr, false, {} },
    };
    // Whatever way the test ends, the next one finds the PATH it had.
    struct Restore {
        // An ASSERT failure returns from the test early, and this destructor still restores PATH
        // and the message box state.
        QByteArray path = qgetenv("PATH");
        ~Restore()
        {
            qputenv("PATH", path);
            MessageBox::reset();
        }
    } restore;
    // Only the temporary folder is searched, so no real opener on the machine can answer.
    qputenv("PATH", QFile::encodeName(folder.path()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Message boxes are scripted and cleared for each case, so shownTexts() lists only what
        // this case raised.
        MessageBox::reset();
        MessageBox::setScripted(true);
        QFile::remove(arguments);
        QFile::remove(folder.filePath("xdg-open"));
        if (c.exit) {
            QFile opener(folder.filePath("xdg-open"));
            ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
            // The script writes its argument count and then each argument, each followed by '|',
            // so "1|target|" proves one argument passed unsplit.
            opener.write("#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + QFile::encodeName(arguments) + "'\n"
                + c.exit + "\n");
            opener.close();
            ASSERT_TRUE(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }

        // open() is true even for a non-zero exit, which shows up only later as a message;
        // waitForAnswers() comes before any message is checked.
        const bool started = DesktopOpener::open(c.target);
        DesktopOpener::waitForAnswers();

        EXPECT_EQ(started, c.started);
        EXPECT_EQ(MessageBox::shownTexts(),
            c.notOpened.isEmpty() ? QStringList() : QStringList { NotOpenedMessage::text(c.notOpened) });
        if (c.exit) {
            QFile handed(arguments);
            ASSERT_TRUE(handed.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(handed.readAll()), "1|" + c.target + "|") << "one argument, as given";
        }
    }
}
