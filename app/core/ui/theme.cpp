/*
 * Lists the palette under the names the style sheet uses and writes a colour in the style sheet's
 * syntax. named() builds its table once, on the first call, from the inline colour functions, and
 * hands back the same list each time; sheetValue turns a colour into text.
 */
#include "core/ui/theme.h"

namespace theme {

const QList<QPair<QString, QColor>> &named()
{
    // A function-local static, initialised once and thread-safely on the first call; later calls
    // see the same pairs in this order, so the colours are fixed for the run.
    static const QList<QPair<QString, QColor>> table = {
        {QStringLiteral("brand"), brandBlue()},
        {QStringLiteral("brandDisabled"), brandBlueDisabled()},
        {QStringLiteral("primary"), primary()},
        {QStringLiteral("primaryContainer"), primaryContainer()},
        {QStringLiteral("onPrimary"), onPrimary()},
        {QStringLiteral("page"), pageBackground()},
        {QStringLiteral("greyPage"), greyPage()},
        {QStringLiteral("surface"), surface()},
        {QStringLiteral("surfaceHover"), surfaceHover()},
        {QStringLiteral("surfaceMuted"), surfaceMuted()},
        {QStringLiteral("surfaceWarm"), surfaceWarm()},
        {QStringLiteral("fill"), fill()},
        {QStringLiteral("fillPressed"), fillPressed()},
        {QStringLiteral("iconBox"), iconBox()},
        {QStringLiteral("ink"), ink()},
        {QStringLiteral("text"), text()},
        {QStringLiteral("strongText"), strongText()},
        {QStringLiteral("mutedText"), mutedText()},
        {QStringLiteral("subtleText"), subtleText()},
        {QStringLiteral("disabledText"), disabledText()},
        {QStringLiteral("faintText"), faintText()},
        {QStringLiteral("border"), border()},
        {QStringLiteral("divider"), divider()},
        {QStringLiteral("outline"), outline()},
        {QStringLiteral("fieldBorder"), fieldBorder()},
        {QStringLiteral("dotBorder"), dotBorder()},
        {QStringLiteral("handle"), handle()},
        {QStringLiteral("badgeFill"), badgeFill()},
        {QStringLiteral("badgeBorder"), badgeBorder()},
        {QStringLiteral("badgeText"), badgeText()},
        {QStringLiteral("danger"), danger()},
        {QStringLiteral("dangerContainer"), dangerContainer()},
        {QStringLiteral("successContainer"), successContainer()},
        {QStringLiteral("success"), success()},
        {QStringLiteral("successContainer"), successContainer()},
        {QStringLiteral("warning"), warning()},
        {QStringLiteral("messageBar"), messageBar()},
        {QStringLiteral("messageBarStrong"), messageBarStrong()},
        {QStringLiteral("toast"), toast()},
        {QStringLiteral("actionBlue"), actionBlue()},
        {QStringLiteral("actionText"), actionText()},
        {QStringLiteral("actionBorder"), actionBorder()},
        {QStringLiteral("chosenChip"), chosenChip()},
        {QStringLiteral("selectedOutline"), selectedOutline()},
        {QStringLiteral("selectedFill"), selectedFill()},
        {QStringLiteral("shimmerBase"), shimmerBase()},
        {QStringLiteral("shimmerHighlight"), shimmerHighlight()},
        {QStringLiteral("shimmerSoft"), shimmerSoft()},
        {QStringLiteral("progressTrack"), progressTrack()},
        {QStringLiteral("onPrimaryVeil"), onPrimaryVeil()},
        {QStringLiteral("shadow"), shadow()},
        {QStringLiteral("scrim"), scrim()},
        {QStringLiteral("veil"), veil()},
        {QStringLiteral("urgentRed"), urgentRed()},
        {QStringLiteral("urgentRedTint"), urgentRedTint()},
    };
    // A reference to the one static list, so no call copies the table.
    return table;
}

QString sheetValue(const QColor &colour)
{
    // An opaque colour is written as a six-digit hex name, e.g. primary() (0x3F, 0x51, 0xB5) as
    // "#3f51b5".
    if (colour.alpha() == 255)
        return colour.name(QColor::HexRgb);
    // Any alpha below 255 takes the rgba form with every channel, alpha included, as an integer
    // from 0 to 255: toast() (0x28, 0x28, 0x28, 230) becomes "rgba(40, 40, 40, 230)" and scrim()
    // "rgba(0, 0, 0, 128)".
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

} // namespace theme
