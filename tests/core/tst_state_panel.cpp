// The one state panel of the kit: what shows for each combination of loading, failure and
// content in each of its forms, its buttons, plain failure texts and a loading placeholder.

#include "core/ui/elided_label.h"
#include "core/ui/state_panel.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

// A data-driven test builds one panel per row around a plain label named "content", gives it a
// look and its messages, then feeds the row's loading, failure and content flags twice: first
// through the single setters, then through setState after a reset, checking the same expectations
// both times. The second test drives a single panel through failure, empty, banner and loading
// states in turn, counting the signals its buttons emit. The metatype declaration lets the State
// enum travel in a QTest data column.
Q_DECLARE_METATYPE(ui::StatePanel::State)

class StatePanelTest : public QObject {
    Q_OBJECT
private slots:
    void statePanel_data();
    void statePanel();
    void statePanelButtonsAndPlaceholder();
};

void StatePanelTest::statePanel_data()
{
    using S = ui::StatePanel::State;
    // statePanel turns this into a Look: "keep" sets keepContentWhileLoading, "line" switches the
    // loading form to Line, "banner" switches the failure form to Banner, and "centred" leaves the
    // default Look.
    QTest::addColumn<QString>("look"); // "centred", "keep" (content kept while loading), "line", "banner"
    QTest::addColumn<bool>("loading");
    // A valid but empty string still counts as a failure: the "failure without a text" row then
    // expects the failure message's own text, "Unknown error".
    QTest::addColumn<QVariant>("failure"); // invalid: none
    QTest::addColumn<bool>("hasContent");
    QTest::addColumn<bool>("emptyMessage");
    QTest::addColumn<S>("state");
    // This is the objectName of the current page of the "stateViews" stack; "content" is the
    // wrapped label itself.
    QTest::addColumn<QString>("shown"); // the widget in the content's place
    QTest::addColumn<bool>("line");
    QTest::addColumn<bool>("banner");
    // Compared with stateText(); it is empty wherever the content, the blank page or a banner
    // stands in place of a centred view.
    QTest::addColumn<QString>("text");
    const QVariant none;
    const QVariant down(QStringLiteral("Exception: Server down"));
    QTest::newRow("first load") << "centred" << true << none << false << true << S::Loading << "loadingView" << false
                                << false << "Loading fees...";
    QTest::newRow("reload replaces the content") << "centred" << true << none << true << true << S::Loading
                                                 << "loadingView" << false << false << "Loading fees...";
    QTest::newRow("reload keeps the content")
        << "keep" << true << none << true << true << S::Loading << "content" << true << false << "";
    QTest::newRow("first load, kept form")
        << "keep" << true << none << false << true << S::Loading << "loadingView" << true << false << "Loading fees...";
    QTest::newRow("line over the content")
        << "line" << true << none << true << true << S::Loading << "content" << true << false << "";
    QTest::newRow("line alone") << "line" << true << none << false << true << S::Loading << "stateBlank" << true
                                << false << "";
    // With both loading and a failure set, Loading takes precedence and the failure text is not
    // shown.
    QTest::newRow("loading wins over a failure") << "centred" << true << down << true << true << S::Loading
                                                 << "loadingView" << false << false << "Loading fees...";
    QTest::newRow("failure replaces the content") << "centred" << false << down << true << true << S::Failure
                                                  << "errorView" << false << false << "Exception: Server down";
    QTest::newRow("failure without a text") << "centred" << false << QVariant(QString()) << false << true << S::Failure
                                            << "errorView" << false << false << "Unknown error";
    QTest::newRow("banner over the content")
        << "banner" << false << down << true << true << S::Failure << "content" << false << true << "";
    QTest::newRow("banner alone") << "banner" << false << down << false << true << S::Failure << "stateBlank" << false
                                  << true << "";
    QTest::newRow("empty") << "centred" << false << none << false << true << S::Empty << "emptyView" << false << false
                           << "No fees were found.";
    // Without an empty message the state is still Empty, but the stack falls back to the content
    // widget and no text is shown.
    QTest::newRow("empty without a message")
        << "centred" << false << none << false << false << S::Empty << "content" << false << false << "";
    QTest::newRow("content") << "banner" << false << none << true << true << S::Content << "content" << false << false
                             << "";
}

void StatePanelTest::statePanel()
{
    QFETCH(QString, look);
    QFETCH(bool, loading);
    QFETCH(QVariant, failure);
    QFETCH(bool, hasContent);
    QFETCH(bool, emptyMessage);
    QFETCH(ui::StatePanel::State, state);
    QFETCH(QString, shown);
    QFETCH(bool, line);
    QFETCH(bool, banner);
    QFETCH(QString, text);

    auto *content = new QLabel(QStringLiteral("rows"));
    content->setObjectName(QStringLiteral("content"));
    ui::StatePanel panel(content);
    ui::StatePanel::Look l;
    l.keepContentWhileLoading = look == QLatin1String("keep");
    if (look == QLatin1String("line"))
        l.loading = ui::StatePanel::LoadingForm::Line;
    if (look == QLatin1String("banner"))
        l.failure = ui::StatePanel::FailureForm::Banner;
    panel.setLook(l);
    panel.setLoadingMessage({.text = QStringLiteral("Loading fees...")});
    panel.setFailureMessage({.heading = QStringLiteral("Unable to load fees"),
                             .text = QStringLiteral("Unknown error"),
                             .button = QStringLiteral("TRY AGAIN")});
    // Leaving the empty message unset is what the "empty without a message" row depends on.
    if (emptyMessage)
        panel.setEmptyMessage({.heading = QStringLiteral("Nothing to transfer"),
                               .text = QStringLiteral("No fees were found."),
                               .button = QStringLiteral("REFRESH")});
    panel.resize(600, 400);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // The state arrives in any order of the single setters, or at once.
    panel.setHasContent(hasContent);
    panel.setFailure(failure.isValid() ? std::optional(failure.toString()) : std::nullopt);
    panel.setLoading(loading);
    const auto check = [&] {
        QCOMPARE(panel.state(), state);
        QCOMPARE(panel.findChild<QStackedWidget *>(QStringLiteral("stateViews"))->currentWidget()->objectName(), shown);
        QCOMPARE(panel.isContentShown(), shown == QLatin1String("content"));
        QCOMPARE(panel.busyLine()->isVisible(), line);
        QCOMPARE(panel.banner()->isVisible(), banner);
        QCOMPARE(panel.stateText(), text);
    };
    check();
    // Resetting to plain content first means the combined setter must move the panel away from
    // Content, not just keep what the single setters left.
    panel.setState(false, std::nullopt, true);
    panel.setState(loading, failure.isValid() ? std::optional(failure.toString()) : std::nullopt, hasContent);
    check();
    // A banner shows the raw failure string, and its button carries the failure message's button
    // text as a tooltip rather than as a label.
    if (banner) {
        QCOMPARE(panel.bannerText()->fullText(), failure.toString());
        QCOMPARE(panel.bannerButton()->toolTip(), QStringLiteral("TRY AGAIN"));
    }
    // Only the centred failure view shows the heading and a visible button.
    if (shown == QLatin1String("errorView")) {
        QCOMPARE(panel.findChild<QLabel *>(QStringLiteral("errorViewHeading"))->text(),
                 QStringLiteral("Unable to load fees"));
        QVERIFY(panel.failureButton()->isVisible());
    }
}

void StatePanelTest::statePanelButtonsAndPlaceholder()
{
    ui::StatePanel panel(new QLabel(QStringLiteral("rows")));
    QSignalSpy retry(&panel, &ui::StatePanel::retryRequested);
    QSignalSpy emptyAction(&panel, &ui::StatePanel::emptyActionRequested);
    panel.setEmptyMessage({.text = QStringLiteral("Nothing here."), .button = QStringLiteral("REFRESH")});
    panel.resize(500, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));

    // The markup in this failure string checks that the error text is rendered as plain text, not
    // as rich text.
    panel.setState(false, QStringLiteral("<b>500 Internal Server Error</b>"), false);
    auto *text = panel.findChild<QLabel *>(QStringLiteral("errorViewText"));
    QCOMPARE(text->textFormat(), Qt::PlainText); // a server's page never formats the panel
    // No failure message was set on this panel, so the button label "Retry" comes from the panel
    // itself.
    QCOMPARE(panel.failureButton()->text(), QStringLiteral("Retry"));
    panel.failureButton()->click();
    QCOMPARE(retry.count(), 1);

    // With no loading, no failure and no content, the panel falls to the empty view, whose button
    // was given by setEmptyMessage above.
    panel.setState(false, std::nullopt, false);
    QVERIFY(panel.emptyButton()->isVisible());
    panel.emptyButton()->click();
    QCOMPARE(emptyAction.count(), 1);
    // The empty button emits only emptyActionRequested; the retry count stays at one.
    QCOMPARE(retry.count(), 1);

    ui::StatePanel::Look banner;
    banner.failure = ui::StatePanel::FailureForm::Banner;
    panel.setLook(banner);
    // This message sets only a button, so the banner's other texts stay at whatever the panel uses
    // when they are absent.
    panel.setFailureMessage({.button = QStringLiteral("Refresh")});
    panel.setState(false, QStringLiteral("Exception: Failed to load"), true);
    // The banner button emits the same retryRequested signal as the centred failure button, which
    // brings the count to two.
    panel.bannerButton()->click();
    QCOMPARE(retry.count(), 2);

    // A placeholder stands in for the ring and the loading text.
    auto *placeholder = new QLabel(QStringLiteral("shimmer"));
    panel.setLoadingMessage({.text = QStringLiteral("Loading...")});
    // The loading message set just before must still stay hidden, because the placeholder replaces
    // both the ring and the loading text.
    panel.setLoadingWidget(placeholder);
    // Loading with no content selects the loading view, where the placeholder must now be visible.
    panel.setState(true, std::nullopt, false);
    QVERIFY(placeholder->isVisible());
    QVERIFY(!panel.findChild<QWidget *>(QStringLiteral("progressRing"))->isVisible());
    QVERIFY(!panel.findChild<QLabel *>(QStringLiteral("loadingViewText"))->isVisible());
}

QTEST_MAIN(StatePanelTest)
#include "tst_state_panel.moc"
