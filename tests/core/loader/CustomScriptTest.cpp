/*
 * Tests CustomScript::run line by line through a table of ScriptCase rows run in one fixture.
 * runCase empties the slot and both undo lists and lays the case's files. It writes the script to
 * custom_scripts\case\custom.cst, maps "Sorvn-case" to the case's script folder in scripts.ini,
 * and runs the script. It then checks files, undo lists and the pending message, and finally runs
 * UndoLists::undoLastLoad to check what the next load's undo leaves.
 */
#include "support/LoaderTest.h"

#include "core/app/Layout.h"
#include "core/common/DelTree.h"
#include "core/common/FileSystem.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "core/common/SetAttributes.h"
#include "core/common/WinPath.h"
#include "core/loader/CustomScript.h"
#include "core/loader/UndoLists.h"

#include <QMap>

namespace {

// Paths in a case begin with where they lie: "S:" the slot, "M:" the
// simulator folder, "P:" the program folder, "T:" the folder that holds the
// program folder. In undo-list lines "%S" stands for the slot.
struct ScriptCase {
    const char* name {};
    // Files laid before the run, keyed by a prefixed path as described above.
    QMap<QString, QByteArray> before {};
    QStringList script {};
    QMap<QString, QByteArray> after {};
    QStringList gone {};
    // Expected lines of the current undo list (files placed) and of the default list (backups
    // made).
    QStringList currentLines {};
    QStringList defaultLines {};
    // What the next load's undo leaves behind.
    QMap<QString, QByteArray> afterUndo {};
    QStringList goneAfterUndo {};
    QString message {};
    bool messagePending = false;
    QStringList readOnly {}; // made read-only before the run, writable after it
    // Written to scripts.ini as the folder to run. The script file is always written under "case",
    // so another name must lead to it or run nothing.
    QString scriptFolder = QStringLiteral("case");
    // The expected return value of CustomScript::run.
    int failures = 0; // commands that could not do their work
};

class CustomScriptTest : public LoaderTest {
protected:
    QString at(const QString& where) const
    {
        // Every prefix is two characters; any prefix other than S:, M: or P: falls through to the
        // folder holding the program folder.
        const QString rest = where.mid(2);
        if (where.startsWith(u"S:"))
            return WinPath::join(slot(), rest);
        if (where.startsWith(u"M:"))
            return WinPath::join(simulator(), rest);
        // ProgramFolder::file is given a leading backslash.
        if (where.startsWith(u"P:"))
            return ProgramFolder::file(QLatin1Char('\\') + rest);
        return WinPath::join(WinPath::parentOf(ProgramFolder::path()), rest);
    }
    QStringList lines(QStringList lines) const
    {
        for (QString& line : lines)
            line.replace(QStringLiteral("%S"), slot());
        return lines;
    }
    void expectFiles(const QMap<QString, QByteArray>& present, const QStringList& missing) const
    {
        for (auto it = present.begin(); it != present.end(); ++it)
            EXPECT_EQ(bytes(at(it.key())), std::optional(it.value())) << it.key().toStdString();
        for (const QString& path : missing)
            EXPECT_FALSE(exists(at(path))) << path.toStdString();
    }

    void runCase(const ScriptCase& c)
    {
        // Clears the slot left by the previous case; the assert accepts any result at or below
        // zero.
        ASSERT_LE(DelTree(slot()), 0);
        ASSERT_TRUE(FileSystem::makePath(slot()));
        // Empty undo lists, so the lines read after the run are the case's alone.
        ASSERT_TRUE(UndoLists::write(UndoLists::currentFile(), {}));
        ASSERT_TRUE(UndoLists::write(UndoLists::defaultFile(), {}));
        ProgramState::current().CustomMessage.clear();
        ProgramState::current().CustomMessagePending = false;
        for (auto it = c.before.begin(); it != c.before.end(); ++it)
            put(at(it.key()), it.value());
        for (const QString& path : c.readOnly)
            ASSERT_NE(SetAttributes(at(path), FileAttribute::ReadOnly), 0);
        WriteINI(QStringLiteral("Sorvn-case"), QStringLiteral("Script"), c.scriptFolder,
            ProgramFolder::settingsFolder() + QStringLiteral("\\scripts.ini"));
        // Lines are joined with CRLF, end with one, and are written as Latin-1.
        put(ProgramFolder::miscInfo() + QStringLiteral("\\custom_scripts\\case\\custom.cst"),
            (c.script.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());

        BarRecorder sink;
        EXPECT_EQ(CustomScript::run({ simulator(), slot(), QStringLiteral("Sorvn-case") }, sink), c.failures);

        // Whatever the script does, the bar gets this one caption.
        EXPECT_EQ(sink.captions, QStringList { QStringLiteral("Processing custom instructions...") });
        expectFiles(c.after, c.gone);
        // The run is expected to leave every read-only file writable.
        for (const QString& path : c.readOnly)
            EXPECT_FALSE(FileSystem::stat(at(path))->readOnly) << path.toStdString();
        EXPECT_EQ(UndoLists::read(UndoLists::currentFile()), lines(c.currentLines));
        EXPECT_EQ(UndoLists::read(UndoLists::defaultFile()), lines(c.defaultLines));
        EXPECT_EQ(ProgramState::current().CustomMessage, c.message);
        EXPECT_EQ(ProgramState::current().CustomMessagePending, c.messagePending);
        EXPECT_TRUE(FileSystem::isFolder(slot()));

        const UndoLists::Undone undone = UndoLists::undoLastLoad(slot());
        // The undo must report no failure and leave no file behind.
        EXPECT_EQ(undone.failure, QString());
        EXPECT_EQ(undone.stayed, 0);
        expectFiles(c.afterUndo, c.goneAfterUndo);
    }
};

TEST_F(CustomScriptTest, LinesAndTheirEffects)
{
    putProgramFile("resources/Do_Not_Delete!/misc_info/snowmaker.hvl", "snowa.ace\r\nsnowb.ace\r\n");
    // The texture that heavy snow copies over every name listed in snowmaker.hvl.
    put(simulator() + QStringLiteral("\\Routes\\Europe2\\TerrTex\\Snow\\oegenfield3.ace"), "heavy");

    // Worked example, first case: the first copy backs Shapes\x.s up as hv-bak-x.s holding "old".
    // The second copy lists x.s again in the current list but adds no backup, and the undo puts
    // "old" back. Commands are matched in any case at the line start only, so " copy" and "copyy"
    // do nothing.
    const ScriptCase cases[] = {
        { "copy backs up the replaced file once; the next load puts it back",
            { { "S:Alt\\x.s", "new" }, { "S:Shapes\\x.s", "old" } },
            { "COPY \\Alt\\, \\Shapes\\ ! x.s", "copy \\Alt\\ , \\Shapes\\ ! x.s" },
            { { "S:Shapes\\x.s", "new" }, { "S:Shapes\\hv-bak-x.s", "old" } }, {},
            { "%S\\Shapes\\x.s", "%S\\Shapes\\x.s" }, { "%S\\Shapes\\hv-bak-x.s" },
            { { "S:Shapes\\x.s", "old" } }, { "S:Shapes\\hv-bak-x.s" } },
        { "a command word after a blank is no command", { { "S:Alt\\y.s", "y" } },
            { " copy \\Alt\\, \\Shapes\\ ! y.s", "copyy" }, {}, { "S:Shapes\\y.s" } },
        { "copy makes its target folder; a star copies nothing", { { "S:Alt\\z.s", "z" } },
            { "copy \\Alt\\, \\New\\ ! z.s", "copy \\Alt\\, \\Other\\ ! *.s" }, { { "S:New\\z.s", "z" } },
            { "S:Other" }, { "%S\\New\\z.s" }, {}, { { "S:Alt\\z.s", "z" } }, { "S:New\\z.s" } },
        { "hvcopy takes its source from the simulator folder",
            { { "M:Routes\\USA1\\Shapes\\h.s", "stock" }, { "S:Shapes\\h.s", "route" } },
            { "hvcopy \\Routes\\USA1\\Shapes\\, \\Shapes\\ ! h.s" },
            { { "S:Shapes\\h.s", "stock" }, { "S:Shapes\\hv-bak-h.s", "route" },
                { "M:Routes\\USA1\\Shapes\\h.s", "stock" } },
            {}, { "%S\\Shapes\\h.s" }, { "%S\\Shapes\\hv-bak-h.s" }, { { "S:Shapes\\h.s", "route" } },
            { "S:Shapes\\hv-bak-h.s" } },
        { "heavy snow replaces every listed texture and is undone like a copy",
            { { "S:TerrTex\\snow\\snowa.ace", "light" } }, { "!HeavySnow" },
            { { "S:TerrTex\\snow\\snowa.ace", "heavy" }, { "S:TerrTex\\snow\\snowb.ace", "heavy" },
                { "S:TerrTex\\snow\\hv-bak-snowa.ace", "light" } },
            {}, { "%S\\TerrTex\\snow\\snowa.ace", "%S\\TerrTex\\snow\\snowb.ace" },
            { "%S\\TerrTex\\snow\\hv-bak-snowa.ace" }, { { "S:TerrTex\\snow\\snowa.ace", "light" } },
            { "S:TerrTex\\snow\\snowb.ace", "S:TerrTex\\snow\\hv-bak-snowa.ace" } },
        { "setattr, del and rename work inside the slot and leave no undo",
            { { "S:Shapes\\ro.s", "ro" }, { "S:Shapes\\d.s", "d" }, { "S:Shapes\\a.s", "a" },
                { "S:Shapes\\c.s", "c" } },
            { "setattr \\Shapes\\, ro.s !", "del \\Shapes\\, d.s !", "rename \\Shapes\\, a.s ! b.s",
                "rename \\Shapes\\, c.s ! *.s", "del \\Shapes\\, *.s !" },
            { { "S:Shapes\\ro.s", "ro" }, { "S:Shapes\\b.s", "a" }, { "S:Shapes\\c.s", "c" } },
            { "S:Shapes\\d.s", "S:Shapes\\a.s" }, {}, {}, { { "S:Shapes\\b.s", "a" } }, { "S:Shapes\\d.s" },
            {}, false, { "S:Shapes\\ro.s" } },
        { "removefromsv deletes from the program folder",
            { { "P:routes\\x.svz", "lib" }, { "S:routes\\x.svz", "slot" } },
            { "removefromsv \\routes\\, x.svz !" }, { { "S:routes\\x.svz", "slot" } },
            { "P:routes\\x.svz" } },
        { "deldir removes a slot folder with its contents",
            { { "S:TD\\a\\b.t", "b" }, { "S:Keep\\k.t", "k" } }, { "deldir \\TD\\,", "deldir \\Missing\\," },
            { { "S:Keep\\k.t", "k" } }, { "S:TD" } },
        { "the message collects msg++ lines and is handed over by msgend", {},
            { "msgstart", "msg++Hello", "msg++ world", "MsgEnd" }, {}, {}, {}, {}, {}, {},
            QStringLiteral("\r\nHello\r\n world"), true },
        { "msg++ without msgend leaves nothing to show", {}, { "msgstart", "msg++Hello" } },
        { "msgend alone hands over an empty message", {}, { "msgend" }, {}, {}, {}, {}, {}, {}, QString(),
            true },
        { "paths leading out of their folder are refused",
            { { "M:Routes\\USA1\\Shapes\\s.s", "stock" }, { "S:Alt\\q.s", "q" }, { "T:outside.txt", "o" } },
            { "copy \\..\\USA1\\Shapes\\, \\Shapes\\ ! s.s", "hvcopy \\..\\, \\Shapes\\ ! s.s",
                "copy \\Alt\\, \\..\\USA1\\Shapes\\ ! q.s", "copy \\Alt\\, \\Shapes\\ ! ..\\q.s",
                "del \\..\\USA1\\Shapes\\, s.s !", "rename \\Alt\\, q.s ! ..\\q2.s",
                "removefromsv \\..\\, outside.txt !", "deldir \\..\\USA1\\,", "deldir \\,", "deldir \\.\\,",
                "deldir \\Alt\\..\\,", "del \\Alt\\, q.s" },
            { { "M:Routes\\USA1\\Shapes\\s.s", "stock" }, { "S:Alt\\q.s", "q" }, { "T:outside.txt", "o" } },
            { "S:Shapes\\s.s", "S:Shapes\\q.s", "M:Routes\\USA1\\Shapes\\q.s", "S:q2.s", "M:Routes\\q2.s" } },
        { "a script folder name that leads elsewhere is not run", {}, { "msgend" }, {}, {}, {}, {}, {}, {},
            QString(), false, {}, QStringLiteral("..\\custom_scripts\\case") },
    };
    // Cases share the fixture; runCase resets the slot, lists and message before each.
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        runCase(c);
    }
}

} // namespace
