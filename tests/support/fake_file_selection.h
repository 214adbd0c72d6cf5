#pragma once

#include "core/platform/services.h"

// The open and save dialogs for tests: each question is recorded and answered with `answer`
// ("" = the user cancelled).
class FakeFileSelection final : public platform::FileSelection {
public:
    struct Question {
        QString title;
        QString suggestedName;
        QStringList nameFilters;
    };
    QString answer;
    QList<Question> questions;

    QCoro::Task<QString> saveLocation(QString title, QString suggestedName, QStringList nameFilters) override
    {
        questions.append({title, suggestedName, nameFilters});
        co_return QString(answer); // a copy: QCoro moves from a member named in co_return
    }
    QCoro::Task<QString> openFile(QString title, QStringList nameFilters) override
    {
        questions.append({title, QString(), nameFilters});
        co_return QString(answer);
    }
};
