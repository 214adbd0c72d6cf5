#pragma once

#include <QStackedWidget>
#include <QList>
#include <QPointer>

// A navigation stack of pages (routes). Each application root owns one. Pages are owned by
// the navigator and deleted when they leave it.
class Navigator : public QStackedWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget *home, QWidget *parent = nullptr);

    // The nearest navigator above (or at) the widget; nullptr when there is none.
    static Navigator *of(const QWidget *widget);

    void push(QWidget *page);
    // Replaces the top route; fadeMs > 0 fades the new page in.
    void pushReplacement(QWidget *page, int fadeMs = 0);
    // Makes the page the only route.
    void pushAndRemoveAll(QWidget *page);
    // Removes the top route; false when it is the only one.
    bool pop();
    // Removes routes above the first (the home route).
    void popToFirst();

    QWidget *top() const;
    int depth() const { return m_routes.size(); }
    QList<QWidget *> routes() const;

signals:
    void topChanged(QWidget *top);

private:
    void show(QWidget *page, int fadeMs);
    void discard(QWidget *page);

    QList<QPointer<QWidget>> m_routes;
};
