/*
 * Forwards the dialogs' calls to one program-wide record of functions, which is filled through the
 * reference that CommandServices returns. Each wrapper tests its function first, since calling an
 * empty std::function throws std::bad_function_call, and gives a neutral answer when it is unset.
 * A new wrapper needs the same test, because the record starts with its functions empty.
 */
#include "dialogs/CommandServices.h"

TCommandServices& CommandServices() {
    // Built at the first call and shared by all callers, so a function assigned through the
    // reference serves the wrapper calls that follow.
    static TCommandServices services;
    return services;
}

TDoc* CommandTargetDoc() {
    const TCommandServices& services = CommandServices();
    // nullptr stands both for an unset service and for no open document, so callers test the
    // result before using it.
    return services.TargetDoc ? services.TargetDoc() : nullptr;
}

void RefreshCommandUI() {
    const TCommandServices& services = CommandServices();
    if (services.RequestUIUpdate) services.RequestUIUpdate();
}

void MarkRecentChanged() {
    const TCommandServices& services = CommandServices();
    if (services.MarkRecentChanged) services.MarkRecentChanged();
}

AnsiString CommandHotKeyText(Integer id) {
    const TCommandServices& services = CommandServices();
    return services.HotKeyText ? services.HotKeyText(id) : AnsiString();
}

void DrawInactiveCaret() {
    const TCommandServices& services = CommandServices();
    // One service does both jobs: true draws here, false erases in EraseInactiveCaret.
    if (services.InactiveCaret) services.InactiveCaret(true);
}

void EraseInactiveCaret() {
    const TCommandServices& services = CommandServices();
    if (services.InactiveCaret) services.InactiveCaret(false);
}

void RegisterListPreviewSource(const TListPreviewSource& source) {
    const TCommandServices& services = CommandServices();
    if (services.RegisterListPreviewSource) services.RegisterListPreviewSource(source);
}

void UnregisterListPreviewSource(TWinControl* control) {
    const TCommandServices& services = CommandServices();
    // Removal names the control alone, while registration passes the whole source record.
    if (services.UnregisterListPreviewSource) services.UnregisterListPreviewSource(control);
}

std::unique_ptr<TPictureButtonBar> MakePictureBar(const std::vector<TPictureButtonBar::TItem>& items, int spacing) {
    const TCommandServices& services = CommandServices();
    // The caller owns the bar, and must test for nullptr before placing it.
    return services.MakePictureBar ? services.MakePictureBar(items, spacing) : nullptr;
}

void PaintFontPreview(TComboBoxHint& hint, HDC dc) {
    const TCommandServices& services = CommandServices();
    if (services.PaintFontPreview) services.PaintFontPreview(hint, dc);
}

bool FullScreenHides(Byte element) {
    const TCommandServices& services = CommandServices();
    // An unset service counts as not hidden, so the elements stay in view.
    return services.HiddenByFullScreen && services.HiddenByFullScreen(element);
}

bool InFullScreen() {
    const TCommandServices& services = CommandServices();
    return services.FullScreenOn && services.FullScreenOn();
}

TControlBoard* ShowBoardPage(Byte page) {
    const TCommandServices& services = CommandServices();
    return services.ShowControlBoardOnPage ? services.ShowControlBoardOnPage(page) : nullptr;
}

Integer ZoomStepFrom(Integer percent, bool zoomIn) {
    const TCommandServices& services = CommandServices();
    return services.SteppedZoom ? services.SteppedZoom(percent, zoomIn) : percent;
}

void SetLanguageOfSelection(TDoc& doc, LANGID lang) {
    const TCommandServices& services = CommandServices();
    if (services.SetSelectionLanguage) services.SetSelectionLanguage(doc, lang);
}

void AddWordToDictionary(TDoc& doc, Integer index) {
    const TCommandServices& services = CommandServices();
    if (services.AddWordToUserDictionary) services.AddWordToUserDictionary(doc, index);
}

void EditDictionaryOfWord(TDoc& doc, Integer index) {
    const TCommandServices& services = CommandServices();
    if (services.EditUserDictionaryOfWord) services.EditUserDictionaryOfWord(doc, index);
}

void LoadPaletteFormatIntoBrush(Integer index) {
    const TCommandServices& services = CommandServices();
    if (services.LoadFormatIntoBrush) services.LoadFormatIntoBrush(index);
}
