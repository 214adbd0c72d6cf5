// The top-level window on its own: hidden until asked, placed at its origin and outer size, one
// child view that always fills it, and content released on a second creation and on close.

#include "top_level_window.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

namespace {
// A window subclass that counts content creations and releases, so the tests can check when the
// base class calls each hook.
class ProbeWindow : public TopLevelWindow {
public:
    bool succeed = true;
    int created = 0;
    int released = 0;
    QPointer<QWidget> view;

protected:
    // Every attempt is counted, including a failing one, which returns false without building a
    // view.
    bool CreateContent() override
    {
        ++created;
        if (!succeed)
            return false;
        view = new QWidget;
        // Embedding parents the view to the window, and the tests below check that the view fills
        // the window and follows its size.
        EmbedChildWindow(view);
        return true;
    }
    // Counting only when a view is held lets the tests show that a release with nothing held does
    // nothing; the QPointer turns null once the view is deleted.
    void ReleaseContent() override
    {
        if (view)
            ++released;
        delete view.data();
    }
};
} // namespace

class TopLevelWindowTest : public QObject {
    Q_OBJECT
private slots:
    void createsHiddenAtItsPlaceWithOneFillingView()
    {
        ProbeWindow window;
        QVERIFY(window.CreateTopLevelWindow(QStringLiteral("Kestova"), {10, 10}, {1280, 720}));
        QVERIFY(!window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Kestova"));
        QCOMPARE(window.childContent(), window.view.data());
        QCOMPARE(window.view->parentWidget(), &window);

        window.ShowTopLevelWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // frameGeometry includes the window frame, so the given origin and size are the outer
        // ones.
        QCOMPARE(window.frameGeometry(), QRect(10, 10, 1280, 720));
        QCOMPARE(window.view->geometry(), window.rect());
        // After showing, keyboard focus is on the view, not on the window itself.
        QCOMPARE(QApplication::focusWidget(), window.view.data());

        window.resize(900, 500);
        // QTRY is needed because the view is resized in response to the window's resize, which may
        // come later than the resize call.
        QTRY_COMPARE(window.view->geometry(), QRect(0, 0, 900, 500));
    }

    void failedContentFailsTheCreation()
    {
        ProbeWindow window;
        window.succeed = false;
        QVERIFY(!window.CreateTopLevelWindow(QStringLiteral("Kestova"), {10, 10}, {1280, 720}));
        QVERIFY(!window.isVisible());
    }

    void secondCreationReleasesTheFirstContent()
    {
        ProbeWindow window;
        QVERIFY(window.CreateTopLevelWindow(QStringLiteral("Kestova"), {10, 10}, {1280, 720}));
        QPointer<QWidget> first = window.view;
        QVERIFY(window.CreateTopLevelWindow(QStringLiteral("Kestova"), {10, 10}, {1280, 720}));
        QCOMPARE(window.created, 2);
        QCOMPARE(window.released, 1);
        // The QPointer is null, so the first view was deleted when the window was created a second
        // time.
        QVERIFY(!first);
        QCOMPARE(window.childContent(), window.view.data());
        // Releasing with nothing held does nothing.
        window.DestroyTopLevelWindow();
        // The second destroy finds nothing held, so released stays at 2.
        window.DestroyTopLevelWindow();
        QCOMPARE(window.released, 2);
    }

    void closingReleasesTheContentAndEndsTheLoop()
    {
        ProbeWindow window;
        QVERIFY(window.CreateTopLevelWindow(QStringLiteral("Kestova"), {10, 10}, {1280, 720}));
        window.SetQuitWhenClosed(true);
        window.ShowTopLevelWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Closed from inside its own view, as a menu entry would.
        QMetaObject::invokeMethod(
            window.view.data(), [&window] { window.close(); }, Qt::QueuedConnection);
        // With SetQuitWhenClosed(true), closing the window ends the loop and exec returns 0.
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(window.released, 1);
        QVERIFY(!window.view);
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(TopLevelWindowTest)
#include "tst_top_level_window.moc"
