#pragma once

#include "core/platform/services.h"
#include "core/ui/completion.h"

#include <memory>

// The open and save dialogs for tests: each question is recorded and answered with `answer`
// ("" = the user cancelled). While `hold` is set, a dialog stays open until the test completes
// it (the page may close meanwhile); `answer` is read when it closes.
class FakeFileSelection final : public platform::FileSelection {
public:
    struct Question {
        QString title;
        QString suggestedName;
        QStringList nameFilters;
    };
    QString answer;
    QList<Question> questions;
    std::shared_ptr<ui::Completion<bool>> hold;

    QCoro::Task<QString> saveLocation(QString title, QString suggestedName, QStringList nameFilters) override
    {
        questions.append({title, suggestedName, nameFilters});
        if (auto open = hold)
            co_await open->wait();
        co_return QString(answer); // a copy: QCoro moves from a member named in co_return
    }
    QCoro::Task<QString> openFile(QString title, QStringList nameFilters) override
    {
        questions.append({title, QString(), nameFilters});
        if (auto open = hold)
            co_await open->wait();
        co_return QString(answer);
    }
};
