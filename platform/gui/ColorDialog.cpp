/*
 * Runs the colour choice either from a queue of prepared answers or through Qt's modal chooser,
 * and leaves the result in Color. On the Qt path the custom colours are copied into the toolkit's
 * shared set before the chooser opens and copied back after it closes, ahead of the test for a
 * cancel.
 */
#include "platform/gui/ColorDialog.h"

#include <QColor>
#include <QColorDialog>
#include <QString>

#include <algorithm>
#include <deque>

#include "platform/gui/GuiState.h"
#include "platform/gui/TestHooks.h"

namespace {

// Cannot collide with a colour written back, as RGB leaves the top byte zero. An entry of 0 is
// black, not an empty place.
constexpr LongWord kEmptyCustomColor = 0xFFFFFFFFu;

std::deque<Integer>& ColorAnswers() {
    static std::deque<Integer> answers;
    return answers;
}

// Red is the low byte: 0x000000FF becomes QColor(255, 0, 0).
QColor QtColorOf(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

COLORREF ColorRefOf(const QColor& c) {
    return RGB(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()), static_cast<unsigned>(c.blue()));
}

}  // namespace

void QueueColorDialogAnswer(Integer color) { ColorAnswers().push_back(color); }

bool TColorDialog::Execute() {
    // Queued answers are used up in order even outside test mode. The call below for an empty
    // queue must not return, because front() needs an element.
    if (!ColorAnswers().empty() || qrv::gui::TestMode()) {
        if (ColorAnswers().empty()) TakeModalAnswer("colour dialog \"" + Title + "\"");
        const Integer answer = ColorAnswers().front();
        ColorAnswers().pop_front();
        if (answer < 0) return false;
        Color = static_cast<COLORREF>(answer) & 0xFFFFFF;
        return true;
    }
    qrv::gui::EnsureApplication();
    // The toolkit keeps one set of custom colours for all its choosers; an
    // empty place shows white and stays empty unless the user fills it.
    const int places = std::min(16, QColorDialog::customCount());
    for (int i = 0; i < places; ++i) {
        const LongWord c = CustomColors[i];
        QColorDialog::setCustomColor(i, c == kEmptyCustomColor ? QColor(Qt::white) : QtColorOf(c & 0xFFFFFF));
    }
    const QColor chosen = QColorDialog::getColor(QtColorOf(Color & 0xFFFFFF), nullptr, QString::fromUtf8(Title.c_str()));
    for (int i = 0; i < places; ++i) {
        const COLORREF now = ColorRefOf(QColorDialog::customColor(i));
        // White in a place that was empty counts as untouched, so the empty mark survives the
        // round trip.
        if (CustomColors[i] == kEmptyCustomColor && now == RGB(255, 255, 255)) continue;
        CustomColors[i] = now;
    }
    if (!chosen.isValid()) return false;
    Color = ColorRefOf(chosen);
    return true;
}
