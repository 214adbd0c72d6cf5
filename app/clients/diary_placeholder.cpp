/*
 * Builds the loading look from the LoadingPlaceholder's own text, card and bar parts: a column of
 * five cards, each with a leading block, two text bars and a small trailing block. The Diary kind
 * adds a caption heading above the cards, and a tag row plus a thin bar inside each card. The kind
 * also chooses the placeholder's label and object name.
 */
#include "clients/diary_placeholder.h"

#include "core/ui/loading_placeholder.h"
#include "core/ui/style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ui::LoadingPlaceholder *makeDiaryPlaceholder(DiaryPlaceholderKind kind, QWidget *parent)
{
    const bool diary = kind == DiaryPlaceholderKind::Diary;
    auto *placeholder = new ui::LoadingPlaceholder(
        diary ? QStringLiteral("Loading diary") : QStringLiteral("Loading clients"), ui::Shimmer::soft(), parent);
    placeholder->setObjectName(diary ? QStringLiteral("diaryPlaceholder") : QStringLiteral("filePlaceholder"));
    auto *column = new QVBoxLayout(placeholder);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(10);
    if (diary) {
        QLabel *heading = placeholder->text(QStringLiteral("LOADING DIARY..."));
        ui::setRole(heading, "caption");
        column->addWidget(heading);
    }
    // The five cards are fixed, whatever the list will hold.
    for (int i = 0; i < 5; ++i) {
        QFrame *card = placeholder->card();
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);
        // The leading block is 70 x 75 for the Diary kind and 46 x 46 for the File kind.
        row->addWidget(diary ? placeholder->bar(70, 75, 12) : placeholder->bar(46, 46, 10));
        auto *lines = new QVBoxLayout;
        lines->setSpacing(8);
        lines->addWidget(placeholder->bar(0, 14));
        lines->addWidget(placeholder->bar(120, 10));
        if (diary) {
            auto *tagRow = new QHBoxLayout;
            tagRow->addWidget(placeholder->bar(70, 16, 8));
            tagRow->addWidget(placeholder->bar(0, 12));
            lines->addLayout(tagRow);
            lines->addWidget(placeholder->bar(0, 4, 2));
        }
        row->addLayout(lines, 1);
        row->addWidget(placeholder->bar(12, 12, 3));
        column->addWidget(card);
    }
    // The stretch keeps the cards at the top of the placeholder when it is taller than they are.
    column->addStretch(1);
    return placeholder;
}
