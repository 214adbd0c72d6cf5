#pragma once

#include "core/platform/services.h"

#include <QPointer>
#include <QWidget>

// Open and save dialogs (the platform's own where Qt has one), opened without blocking the
// event loop. An empty path means the user cancelled.
class DialogFileSelection final : public platform::FileSelection {
public:
    explicit DialogFileSelection(QWidget *window) : m_window(window) {}

    QCoro::Task<QString> saveLocation(QString title, QString suggestedName, QStringList nameFilters) override;
    QCoro::Task<QString> openFile(QString title, QStringList nameFilters) override;

private:
    QPointer<QWidget> m_window;
};
