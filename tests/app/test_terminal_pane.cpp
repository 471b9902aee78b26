/*
 * Drives a real terminal pane, alone or inside the main window, and checks that old lines are cut
 * as output arrives, that the view holds still meanwhile, and that the right-click menu acts on
 * the pane's text. Menu tests go the whole way a user would: a context-menu event opens the popup,
 * a mouse click picks the entry, and the result is read back from the clipboard, the document or
 * the disk. File choosing, folder opening and error messages go through hooks that the tests
 * replace, so their outcome can be set and recorded. Those hooks are set before each test, because
 * a test may put its own in their place.
 */
#include "widgets/error_box.h"
#include "app/pane_context_menu.h"
#include "app/main_window.h"
#include "app/terminal_pane.h"
#include "core/app_settings.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QUrl>

#include <memory>

// The helpers come first, then the slots Qt Test runs; a slot ending in _data supplies the rows
// for the slot of the same name. The lists of errors and opened folders are shared by all tests,
// so a check on their size holds only because they are emptied between rows.
class TerminalPaneTest : public QObject {
    Q_OBJECT
    QStringList errors;
    // Folder addresses handed to the opener hook, in call order, including those the hook then
    // reports as not opened.
    QList<QUrl> opened;
    // Stands in for the user's data folder for the whole run, so what one row creates under it is
    // still there for the next.
    QTemporaryDir dataHome;

    // Gives a pane that is already on screen, since scroll positions and mouse coordinates need a
    // real layout. The fixed size keeps the pane far shorter than the texts of the scrolling
    // tests.
    static std::unique_ptr<TerminalPane> shownPane(int scrollbackLines)
    {
        auto pane = std::make_unique<TerminalPane>(QStringLiteral("Tx"));
        pane->setScrollbackLines(scrollbackLines);
        pane->resize(320, 240);
        pane->show();
        // The QVERIFY macros return nothing and so cannot be used in a function with a result; a
        // null pointer carries the failure out, and callers check it before using the pane.
        if (!QTest::qWaitForWindowExposed(pane.get()))
            return nullptr;
        return pane;
    }
    static QString printed(int i, bool longLines)
    {
        // Long lines wrap to several lines on screen.
        return QStringLiteral("line %1").arg(i) + (longLines && i % 2 == 0 ? QString(200, u'x') : QString());
    }
    // Counts text lines, not screen lines, so wrapping does not change the result. A closing line
    // break ends the last line and does not start another: "a\nb\n" and "a\nb" both count as 2,
    // and an empty pane as 0.
    static int textLines(const TerminalPane &pane)
    {
        const QString text = pane.toPlainText();
        return text.isEmpty() ? 0 : int(text.count(u'\n')) + (text.endsWith(u'\n') ? 0 : 1);
    }
    // The line at the top of the view and where in it the view starts.
    static QPair<QString, int> topOfView(const TerminalPane &pane)
    {
        // For a wrapped line the position in the block is above 0 when the view starts at its
        // second screen line, which the text alone would not show.
        const QTextCursor c = pane.cursorForPosition(QPoint(2, 2));
        return {c.block().text(), c.positionInBlock()};
    }

    // The menu a right click in the pane's text area brings up.
    static QMenu *rightClick(TerminalPane &pane)
    {
        // The event takes the point twice, relative to the viewport and on the screen. It is
        // delivered before sendEvent returns, so the menu has to be open by then; the result is
        // null if no popup came up or if it is not a menu.
        const QPoint at(10, 10);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, pane.viewport()->mapToGlobal(at));
        QApplication::sendEvent(pane.viewport(), &click);
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }
    // Picks an entry as the user does: a click on it, which closes the menu.
    static bool choose(QMenu *menu, const char *name)
    {
        // Entries are found by object name, so the checks do not depend on the language of the
        // captions. A null menu, an unknown name and a disabled entry all give false, which lets
        // callers pass the result of rightClick straight in.
        QAction *action = menu ? menu->findChild<QAction *>(name) : nullptr;
        if (!action || !action->isEnabled())
            return false;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        return QApplication::activePopupWidget() == nullptr;
    }
    static QStringList actionNames(const QMenu &menu)
    {
        QStringList names;
        for (const QAction *a : menu.actions())
            if (!a->isSeparator())
                names << a->objectName();
        return names;
    }
    // Holds what a careless save or copy would spoil: letters outside ASCII, quotation marks, an
    // empty line and a last line without a line break.
    static QString savedText() { return QStringLiteral("Configuração lida\nCanal 3, potência \"alta\"\n\nfim"); }

private slots:
    void initTestCase()
    {
        UseFreshConfigDir();
        // Messages are collected here, and the tests count them to tell a reported failure from a
        // silent one.
        ErrorBox::setRecorder([this](const QString &m) { errors << m; });
    }
    void init()
    {
        errors.clear();
        QVERIFY(dataHome.isValid());
        // Set again before every test because one of them points the variable at a plain file.
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        PaneContextMenu::setFolderOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
        // An empty name stands for a cancelled dialog. Setting it here also replaces a chooser
        // left by an earlier test, which refers to local variables that are gone by now.
        PaneContextMenu::setSaveFileChooser([](QWidget *, const QString &) { return QString(); });
    }
    void cleanup()
    {
        // A failed check leaves its test at once, perhaps with a menu still open; that popup would
        // take the mouse and keys meant for the next test.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        opened.clear();
    }

    void scrollback_keepsTheNewestLines_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("linesPerPrint");
        QTest::addColumn<bool>("asLines"); // addLine, else insertText
        QTest::newRow("100, line by line") << 100 << 1 << true;
        QTest::newRow("100, inserted one by one") << 100 << 1 << false;
        QTest::newRow("100, inserted 7 at once") << 100 << 7 << false;
        QTest::newRow("1000, inserted 33 at once") << 1000 << 33 << false;
        QTest::newRow("5, line by line") << 5 << 1 << true;
        QTest::newRow("1, line by line") << 1 << 1 << true;
    }
    // Prints over five times the limit and checks the count after each print, so a pane that trims
    // only at the end would fail. With limit 100 and 7 lines a print, 72 prints give 504 lines,
    // the first total to reach 503.
    void scrollback_keepsTheNewestLines()
    {
        QFETCH(int, limit);
        QFETCH(int, linesPerPrint);
        QFETCH(bool, asLines);
        const auto pane = shownPane(limit);
        QVERIFY(pane);
        // The pane may run over by a tenth before it has to cut, so 100 allows 110. The division
        // drops the remainder: limits 5 and 1 allow no extra line at all.
        const int allowed = limit + limit / 10;
        QStringList all;
        for (int i = 0; all.size() < 5 * limit + 3; ++i) {
            QString chunk;
            for (int k = 0; k < linesPerPrint; ++k) {
                all << QStringLiteral("reply %1").arg(all.size());
                if (asLines)
                    pane->addLine(all.last());
                else
                    chunk += all.last() + QLatin1Char('\n');
            }
            if (!asLines)
                pane->insertText(chunk);
            QVERIFY2(textLines(*pane) <= allowed,
                     qPrintable(QStringLiteral("%1 lines after print %2").arg(textLines(*pane)).arg(i)));
        }
        const int kept = textLines(*pane);
        QVERIFY2(kept >= limit && kept <= allowed, qPrintable(QString::number(kept)));
        // What is left must be exactly the newest lines, in order and without a gap. Since the
        // number kept may lie anywhere from the limit to the allowance, the expected text is built
        // from the number found.
        QCOMPARE(pane->toPlainText(), all.mid(all.size() - kept).join(u'\n') + QLatin1Char('\n'));
    }

    void scrollback_isASetting_data()
    {
        // A null array means the key is not written, and the default of 100000 is expected. Values
        // that are not a positive whole number, or are too large to hold, fall back to the same
        // default, while spaces around a number are accepted.
        QTest::addColumn<QByteArray>("value"); // empty: no such key
        QTest::addColumn<int>("limit");
        QTest::newRow("unset") << QByteArray() << 100000;
        QTest::newRow("small") << QByteArray("40") << 40;
        QTest::newRow("spaces") << QByteArray(" 2000 ") << 2000;
        QTest::newRow("zero") << QByteArray("0") << 100000;
        QTest::newRow("negative") << QByteArray("-40") << 100000;
        QTest::newRow("letters") << QByteArray("many") << 100000;
        QTest::newRow("thousands separator") << QByteArray("100,000") << 100000;
        QTest::newRow("too big") << QByteArray("99999999999999999999") << 100000;
    }
    void scrollback_isASetting()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, limit);
        UseFreshConfigDir();
        if (!value.isNull()) {
            // The file object ends with this block, which closes it and puts the text on disk
            // before the window below is created and reads its settings.
            QFile ini(SettingsFile::path());
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[Terminal]\nScrollbackLines=" + value + '\n');
        }
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (TerminalPane *pane : {&window.tx(), &window.rx()}) {
            QCOMPARE(pane->scrollbackLines(), limit);
            // Filling a pane to three times its limit is kept to small limits; for the others the
            // number read back is enough. With 40, 120 lines are printed, at most 44 may stay, and
            // the last must be "reply 119".
            if (limit >= 1000)
                continue;
            for (int i = 0; i < 3 * limit; ++i)
                pane->addLine(QStringLiteral("reply %1").arg(i));
            QVERIFY(textLines(*pane) <= limit + limit / 10);
            QVERIFY(pane->toPlainText().endsWith(QStringLiteral("\nreply %1\n").arg(3 * limit - 1)));
        }
        QVERIFY(errors.isEmpty());
    }

    // The pane follows its output while it trims: a view at the end stays
    // there; a reader keeps the lines he reads in view, or, when they are
    // cut away, sees the oldest line left.
    void trim_keepsTheView_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("longLines");
        for (const bool longLines : {false, true})
            for (const char *view : {"at end", "reading kept lines", "reading cut lines"})
                QTest::addRow("%s%s", view, longLines ? ", wrapped lines" : "") << QString::fromLatin1(view)
                                                                               << longLines;
    }
    void trim_keepsTheView()
    {
        QFETCH(QString, view);
        QFETCH(bool, longLines);
        const int limit = 100;
        const auto pane = shownPane(limit);
        QVERIFY(pane);
        for (int i = 0; i < limit + limit / 10; ++i) // full up to the trim
            pane->addLine(printed(i, longLines));
        QScrollBar *bar = pane->verticalScrollBar();
        // The range has to be large enough for the view to be moved about; it may settle only
        // after events have run.
        QTRY_VERIFY(bar->maximum() > 50);
        const QTextBlock readFrom = pane->document()->findBlockByNumber(view.contains(QLatin1String("kept")) ? 60 : 3);
        if (view == QLatin1String("at end")) {
            bar->setValue(bar->maximum());
        } else {
            // The bar counts screen lines. The first move brings the block into view so that it
            // gets laid out; only then is its number of screen lines known, and the position is
            // worked out again from that.
            bar->setValue(readFrom.firstLineNumber());
            QCoreApplication::processEvents(); // lays out the lines in view
            // Within a wrapped line when there is one, not at its start.
            bar->setValue(readFrom.firstLineNumber() + (readFrom.lineCount() > 1 ? 1 : 0));
            if (longLines) // the lines cut count more lines on screen than in the text
                QVERIFY(pane->document()->findBlockByNumber(limit / 10).firstLineNumber() > limit / 10 + 1);
        }
        QCoreApplication::processEvents();
        const QPair<QString, int> before = topOfView(*pane);

        pane->addLine(printed(limit + limit / 10, longLines)); // one more: the oldest go
        // The cut goes down to the limit itself, not just back to the allowance, so the next ten
        // lines can be added without another cut.
        QCOMPARE(textLines(*pane), limit);
        for (int pass = 0; pass < 2; ++pass) { // as printed, and once laid out and painted
            if (view == QLatin1String("at end")) {
                QCOMPARE(bar->value(), bar->maximum());
            } else if (view == QLatin1String("reading kept lines")) {
                // The same text must stay on top although the bar's value changes: with unwrapped
                // lines it has to drop from 60 to 49, for the 11 lines cut above.
                QCOMPARE(topOfView(*pane), before);
            } else {
                QCOMPARE(bar->value(), 0);
                QCOMPARE(topOfView(*pane), qMakePair(printed(limit / 10 + 1, longLines), 0));
            }
            QCoreApplication::processEvents();
        }
    }

    void contextMenu_onBothPanes()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (TerminalPane *pane : {&window.tx(), &window.rx()}) {
            QMenu *menu = rightClick(*pane);
            QVERIFY2(menu, qPrintable(pane->objectName()));
            // Compares names and order together, leaving separators out, so moving an entry fails
            // here as well as removing one.
            QCOMPARE(actionNames(*menu), QStringList({"PaneCopy", "PaneSelectAll", "PaneClear", "PaneSave",
                                                      "PaneOpenLogFolder"}));
            // Becomes null when the menu is destroyed. The check waits for it, as the deletion may
            // come only after events have run.
            QPointer<QMenu> closed(menu);
            menu->close();
            QTRY_VERIFY(!closed); // a menu is made for each click and goes when closed
        }
    }

    void contextMenu_copySelectAllClear()
    {
        const auto pane = shownPane(100);
        QVERIFY(pane);
        QMenu *menu = rightClick(*pane);
        QVERIFY(menu);
        for (const char *name : {"PaneCopy", "PaneSelectAll", "PaneClear", "PaneSave"})
            QVERIFY2(!menu->findChild<QAction *>(name)->isEnabled(), name); // nothing to act on
        QVERIFY(menu->findChild<QAction *>("PaneOpenLogFolder")->isEnabled());
        menu->close();

        pane->insertText(savedText());
        QTextCursor c = pane->textCursor();
        c.setPosition(5);
        // Characters 5 to 26 run from "guração lida" over the line break to "Canal 3, ", 22 in
        // all. A Qt text cursor gives its selected text with a paragraph separator at that place,
        // while the clipboard must hold a plain line break.
        c.setPosition(27, QTextCursor::KeepAnchor); // across a line break
        pane->setTextCursor(c);
        QApplication::clipboard()->clear();
        QVERIFY(choose(rightClick(*pane), "PaneCopy"));
        QCOMPARE(QApplication::clipboard()->text(), savedText().mid(5, 22));

        QVERIFY(choose(rightClick(*pane), "PaneSelectAll"));
        QCOMPARE(pane->textCursor().selectionStart(), 0);
        QCOMPARE(pane->textCursor().selectionEnd(), int(savedText().size()));

        QVERIFY(choose(rightClick(*pane), "PaneClear"));
        QCOMPARE(pane->toPlainText(), QString());
        // Printing after a clear must start on the first line, with no empty line left over from
        // the old text.
        pane->addLine(QStringLiteral("after"));
        QCOMPARE(pane->toPlainText(), QStringLiteral("after\n"));
        QVERIFY(errors.isEmpty());
    }

    void contextMenu_save_data()
    {
        QTest::addColumn<QString>("target"); // relative to a fresh folder; empty: cancelled
        QTest::addColumn<QByteArray>("oldContent"); // of a file already there
        QTest::addColumn<bool>("saved");
        QTest::newRow("new file") << "tx.txt" << QByteArray() << true;
        // The old file is longer than the pane's text, so any part of it left behind would show up
        // in the comparison.
        QTest::newRow("replaces a longer file") << "tx.txt" << QByteArray(4000, 'z') << true;
        QTest::newRow("cancelled") << "" << QByteArray() << false;
        QTest::newRow("folder missing") << "no/such/folder/tx.txt" << QByteArray() << false;
        QTest::newRow("target is a folder") << "sub" << QByteArray() << false;
    }
    void contextMenu_save()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, oldContent);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        const QString path = target.isEmpty() ? QString() : dir.filePath(target);
        // The old file is closed at the end of this block, so its content is on disk before the
        // pane saves over it.
        if (!oldContent.isEmpty()) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(oldContent);
        }
        QString suggested;
        PaneContextMenu::setSaveFileChooser([&](QWidget *, const QString &s) {
            suggested = s;
            return path;
        });
        const auto pane = shownPane(100);
        QVERIFY(pane);
        pane->insertText(savedText());
        QVERIFY(choose(rightClick(*pane), "PaneSave"));

        // The pane made by shownPane is called Tx, and the suggested file name must begin with
        // that.
        QVERIFY2(QFileInfo(suggested).fileName().startsWith(QStringLiteral("Tx-")), qPrintable(suggested));
        QVERIFY(suggested.endsWith(QStringLiteral(".txt")));
        if (saved) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(file.readAll()), pane->toPlainText());
            QVERIFY(errors.isEmpty());
        } else {
            // Cancelling is the user's choice and brings no message; a save that fails brings
            // exactly one, naming the path.
            QCOMPARE(errors.size(), target.isEmpty() ? 0 : 1);
            if (!errors.isEmpty())
                QVERIFY2(errors[0].contains(QDir::toNativeSeparators(path)), qPrintable(errors[0]));
            // Nothing written anywhere, not even a left-over temporary file.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
            QCOMPARE(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                     QStringList());
        }
    }

    void contextMenu_openLogFolder_data()
    {
        QTest::addColumn<bool>("desktopOpensIt");
        QTest::newRow("opened") << true;
        QTest::newRow("desktop refuses") << false;
    }
    void contextMenu_openLogFolder()
    {
        QFETCH(bool, desktopOpensIt);
        PaneContextMenu::setFolderOpener([&](const QUrl &url) {
            opened << url;
            return desktopOpensIt;
        });
        const QString folder = dataHome.filePath(QStringLiteral("vx204/logs"));
        // The data folder is shared between rows, so without this the second row would find the
        // folder made by the first and prove nothing about its creation.
        QDir(folder).removeRecursively();
        const auto pane = shownPane(100);
        QVERIFY(pane);
        QVERIFY(choose(rightClick(*pane), "PaneOpenLogFolder"));
        // The opener is called once with the folder even when it then refuses; the refusal shows
        // only in the number of errors.
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(errors.size(), desktopOpensIt ? 0 : 1);
    }

    void contextMenu_openLogFolder_cannotCreateIt()
    {
        // The data folder is a file: no log folder can be made under it.
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("XDG_DATA_HOME", blocker.fileName().toLocal8Bit());
        const auto pane = shownPane(100);
        QVERIFY(pane);
        QVERIFY(choose(rightClick(*pane), "PaneOpenLogFolder"));
        // With no folder made, the desktop must not be asked to open one; the user gets a single
        // message instead.
        QVERIFY(opened.isEmpty());
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(QStringLiteral("vx204")), qPrintable(errors[0]));
    }

    // Every key still reaches the pane's key hook and typed-text hook, with
    // or without a menu having been opened: none becomes a menu shortcut.
    void contextMenu_leavesTheKeysToThePane()
    {
        const auto pane = shownPane(100);
        QVERIFY(pane);
        pane->insertText(savedText());
        QList<QKeyCombination> seen;
        QStringList typed;
        pane->keyHook = [&](QKeyEvent *e) {
            // QTest sends a key press for the modifier itself before a combination such as Ctrl+C.
            // Those are left out so that the list can be compared with the keys below.
            if (!QList<int>{Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Meta}.contains(e->key()))
                seen << e->keyCombination();
            // False lets the key go on through the pane, which is how Q still reaches the
            // typed-text hook after this one.
            return false;
        };
        pane->typedTextHook = [&](const QString &t) {
            typed << t;
            return true;
        };
        // Combinations that menus commonly use as shortcuts, with a plain Q last so that the final
        // typed text is known to be "q".
        const QList<QKeyCombination> keys = {Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_A, Qt::CTRL | Qt::Key_S,
                                             Qt::CTRL | Qt::Key_L, Qt::CTRL | Qt::Key_O, Qt::Key_Delete,
                                             QKeyCombination(Qt::Key_Q)};
        // The second pass opens a menu and closes it with Escape first, then waits for it to be
        // gone, since an open popup would receive the keys in the pane's place.
        for (const bool afterMenu : {false, true}) {
            if (afterMenu) {
                QMenu *menu = rightClick(*pane);
                QVERIFY(menu);
                QTest::keyClick(menu, Qt::Key_Escape);
                QTRY_VERIFY(!QApplication::activePopupWidget());
            }
            pane->activateWindow();
            pane->setFocus();
            QTRY_VERIFY(pane->hasFocus());
            seen.clear();
            typed.clear();
            for (const QKeyCombination key : keys)
                QTest::keyClick(pane.get(), key.key(), key.keyboardModifiers());
            QCOMPARE(seen, keys);
            QCOMPARE(typed.last(), QStringLiteral("q"));
            QCOMPARE(pane->toPlainText(), savedText()); // the typed-text hook kept it all out
        }
    }
};

QTEST_MAIN(TerminalPaneTest)
#include "test_terminal_pane.moc"
