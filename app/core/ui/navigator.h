#pragma once

// Navigator: the navigation stack of one application root (MyApp has one, LumoraApp has its
// own). Pages (routes) are owned by the navigator and deleted when they leave it.
//
//   Navigator::of(this)->push(new TrustCashbookScreen(userId, lawFirm));
//   const QVariant result = co_await Navigator::of(this)->pushForResult(page);  // resumes when
//                                                           // the page leaves the stack
//   Navigator::of(this)->pop(QVariant(result));        // leave now, no questions asked
//   Navigator::of(this)->maybePop();                   // the user's back action: asks the top
//                                                      // route's ui::BackHandler (the guard)
//
// A page that opens gets the keyboard focus on its start control (ui::startControl: the control
// it names, the control it focused itself, else its first input); a page returned to gets back
// the control it had focused.
//
// The back action is also bound to Escape and Alt+Left while a route above the home page has
// the focus, or is the page on top while no control holds the focus (core/ui/app_rules.h). A
// page that must approve leaving implements ui::BackHandler (PreviousPageGuard does).
// pushForResult's task resumes with the value given to pop(), or an invalid QVariant when the
// page was removed in another way (replaced, removed with the rest, navigator closed).

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QStackedWidget>
#include <QVariant>
#include <memory>

namespace ui {
template <typename T> class Completion;

// A route that decides itself what the back action does (for example asks first).
class BackHandler {
public:
    virtual ~BackHandler() = default;
    // The user asked to leave; the handler pops its navigator itself when it agrees.
    virtual void handleBack(QVariant result) = 0;
};
} // namespace ui

class Navigator : public QStackedWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget *home, QWidget *parent = nullptr);
    ~Navigator() override;

    // The nearest navigator above (or at) the widget; nullptr when there is none.
    static Navigator *of(const QWidget *widget);
    // The route (page of the nearest navigator) that holds the widget; nullptr outside one.
    static QWidget *routeOf(const QWidget *widget);

    void push(QWidget *page);
    // Pushes the page and resumes when it has left the stack, with the value it was popped with.
    QCoro::Task<QVariant> pushForResult(QWidget *page);
    // Replaces the top route; fadeMs > 0 fades the new page in.
    void pushReplacement(QWidget *page, int fadeMs = 0);
    // Makes the page the only route.
    void pushAndRemoveAll(QWidget *page);
    // Removes the top route, handing result to whoever awaits it; false when it is the only one.
    bool pop(QVariant result = QVariant());
    // The back action of the user: the BackHandler of the top route (the route itself or a
    // widget inside it) when there is one, else pop().
    void maybePop(QVariant result = QVariant());
    bool canPop() const { return depth() > 1; }
    // Removes routes above the first (the home route).
    void popToFirst();

    QWidget *top() const;
    // The page is the current (topmost) route of this navigator.
    bool isCurrent(const QWidget *page) const { return page && top() == page; }
    int depth() const;
    QList<QWidget *> routes() const;

signals:
    void topChanged(QWidget *top);
    // The stack is about to change (a push, replacement, removal or pop): whatever was opened
    // over the current route (a sheet, drawer or search view) closes first.
    void aboutToChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Route {
        QPointer<QWidget> page;
        std::shared_ptr<ui::Completion<QVariant>> done;
    };

    // Makes the page current and gives it the focus (core/ui/focus_rules.h): its start control,
    // or, returning to it, the control it had focused.
    void show(QWidget *page, int fadeMs, bool returning = false);
    void discard(Route route, QVariant result);
    void prune();

    QList<Route> m_routes;
};
