#include "dialogs/CommandServices.h"

TCommandServices& CommandServices() {
    static TCommandServices services;
    return services;
}

TDoc* CommandTargetDoc() {
    const TCommandServices& services = CommandServices();
    return services.TargetDoc ? services.TargetDoc() : nullptr;
}

void ExecuteCommand(Integer id) {
    const TCommandServices& services = CommandServices();
    if (services.Execute) services.Execute(id);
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
    if (services.UnregisterListPreviewSource) services.UnregisterListPreviewSource(control);
}

std::unique_ptr<TPictureButtonBar> MakePictureBar(const std::vector<TPictureButtonBar::TItem>& items) {
    const TCommandServices& services = CommandServices();
    return services.MakePictureBar ? services.MakePictureBar(items) : nullptr;
}

void PaintFontPreview(TComboBoxHint& hint, HDC dc) {
    const TCommandServices& services = CommandServices();
    if (services.PaintFontPreview) services.PaintFontPreview(hint, dc);
}
