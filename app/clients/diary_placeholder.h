#pragma once

// The placeholder cards the diary list and the diary wizard's file search show while they load:
// five white cards of grey blocks standing where a card's date block (or file icon), text lines,
// tag and chevron will be, all under one sweeping light.
//
//   panel->setLoadingWidget(makeDiaryPlaceholder(DiaryPlaceholderKind::Diary));

class QWidget;
namespace ui {
class LoadingPlaceholder;
}

enum class DiaryPlaceholderKind {
    Diary, // "LOADING DIARY..." above cards with a 70 x 75 date block and a line for the urgency bar
    File,  // cards with a 46 x 46 block, no heading, no bar line
};

ui::LoadingPlaceholder *makeDiaryPlaceholder(DiaryPlaceholderKind kind, QWidget *parent = nullptr);
