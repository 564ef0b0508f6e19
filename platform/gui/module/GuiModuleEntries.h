/*
 * Describes the binary contract between the program and its window layer module. On first use
 * GuiModuleEntries loads the library from the program's folder, looks up the exported function
 * named by GuiModuleEntryPoint and calls it through TGuiModuleEntryPoint to get the table. The
 * table is accepted only if its Size matches this header's, and the outcome, good or bad, is kept
 * for the rest of the process, so a failed load is not tried again. An accepted library is never
 * unloaded, which keeps the table's pointers valid.
 */
#pragma once
// The table through which the program calls the window layer's toolkit
// module (GuiModule.h): one entry per function of the platform's headers
// that the module's units implement. The module fills it in
// (GuiModuleTable.cpp); each function of the program's side
// (GuiModuleCalls.cpp) calls its entry. Not for use outside platform/gui.

#include <cstddef>

#include "platform/gui/Clipboard.h"
#include "platform/gui/CursorPicture.h"
#include "platform/gui/ColorDialog.h"
#include "platform/gui/DisplayLoss.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/FileIcon.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/GlobalHotKeys.h"
#include "platform/gui/GuiState.h"
#include "platform/gui/MetafilePlayer.h"
#include "platform/gui/PngDecode.h"
#include "platform/gui/Printers.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"

namespace qrv::gui {

// The compiled code finds an entry by its offset, so program and module must be built from the
// same fields in the same order. Adding one entry where pointers take 8 bytes makes Size grow by
// 8, and an older module is then refused. Swapping two entries or changing a signature leaves Size
// as it was, so rebuild both sides after any edit here.
struct TGuiModuleEntries {
    // sizeof(TGuiModuleEntries) in the build that made the module: a
    // module of another build is refused.
    std::size_t Size;
    // Clipboard.h
    decltype(&::ReadClipboardText) ReadClipboardText;
    // decltype copies the type from the header's declaration, so a changed signature reaches the
    // table by itself, and a wrapper that no longer fits fails to compile.
    decltype(&::ReadSystemClipboardData) ReadSystemClipboardData;
    decltype(&::ReadSystemClipboardTypes) ReadSystemClipboardTypes;
    decltype(&::SystemClipboardSequence) SystemClipboardSequence;
    // The leading :: is needed because the field has the function's own name; it makes clear that
    // the global function is meant and not the member.
    decltype(&::WriteClipboardText) WriteClipboardText;
    decltype(&::WriteSystemClipboard) WriteSystemClipboard;
    // ColorDialog.h
    decltype(&::QueueColorDialogAnswer) QueueColorDialogAnswer;
    // DisplayLoss.h
    decltype(&qrv::gui::SetDisplayLostHandler) SetDisplayLostHandler;
    // DragDrop.h
    decltype(&::DoDragDrop) DoDragDrop;
    // The operand of decltype is not evaluated, so naming a function here does not make units that
    // include this header link against it.
    decltype(&::RegisterDropTarget) RegisterDropTarget;
    decltype(&::RevokeDropTarget) RevokeDropTarget;
    // FileDialog.h
    decltype(&::QueueFileDialogAnswer) QueueFileDialogAnswer;
    decltype(&::SizeToPercent) SizeToPercent;
    // FileIcon.h
    decltype(&::DrawFileTypeIcon) DrawFileTypeIcon;
    // Gdi.h
    decltype(&::BitBlt) BitBlt;
    // Entries are grouped by the header that declares them and sorted by name within the group,
    // which makes a forgotten one easy to spot.
    decltype(&::Ellipse) Ellipse;
    decltype(&::FillRect) FillRect;
    decltype(&::FillSysColor) FillSysColor;
    decltype(&::FrameRect) FrameRect;
    decltype(&::FrameSysColor) FrameSysColor;
    decltype(&::GetPixel) GetPixel;
    decltype(&::InvertRect) InvertRect;
    decltype(&::LineTo) LineTo;
    decltype(&::PatBlt) PatBlt;
    decltype(&::Polygon) Polygon;
    decltype(&::Polyline) Polyline;
    decltype(&::Rectangle) Rectangle;
    decltype(&::SetPixel) SetPixel;
    // A function pointer carries no default arguments, so a call through the table has to spell
    // out each one, whatever the header's declaration allows.
    decltype(&::StretchBlt) StretchBlt;
    // GdiText.h
    decltype(&::ExtTextOut) ExtTextOut;
    // Each function needs a name without overloads: taking the address of an overloaded name gives
    // decltype no single type. That is why the narrow and wide forms are separate entries.
    decltype(&::ExtTextOutW) ExtTextOutW;
    decltype(&::GetCharABCWidthsW) GetCharABCWidthsW;
    decltype(&::GetCharWidth32) GetCharWidth32;
    decltype(&::GetCharWidth32W) GetCharWidth32W;
    decltype(&::GetKerningPairs) GetKerningPairs;
    decltype(&::GetTextAlign) GetTextAlign;
    decltype(&::GetTextExtentPoint32) GetTextExtentPoint32;
    decltype(&::GetTextExtentPoint32W) GetTextExtentPoint32W;
    decltype(&::GetTextFace) GetTextFace;
    decltype(&::GetTextMetrics) GetTextMetrics;
    decltype(&::SetTextAlign) SetTextAlign;
    decltype(&::TextOut) TextOut;
    decltype(&::TextOutW) TextOutW;
    decltype(&::TextWidthW) TextWidthW;
    // GlobalHotKeys.h
    decltype(&::RegisterHotKey) RegisterHotKey;
    decltype(&::UnregisterHotKey) UnregisterHotKey;
    // GuiState.h
    decltype(&qrv::gui::ActivateNative) ActivateNative;
    // These functions live in qrv::gui, so they are qualified with it; a bare :: would look for
    // them among the global ones.
    decltype(&qrv::gui::CreateNativeWidget) CreateNativeWidget;
    decltype(&qrv::gui::DestroyNativeWidget) DestroyNativeWidget;
    decltype(&qrv::gui::EnsureApplication) EnsureApplication;
    decltype(&qrv::gui::NativeCursorPos) NativeCursorPos;
    decltype(&qrv::gui::NativeMessageBox) NativeMessageBox;
    decltype(&qrv::gui::NativeThreadId) NativeThreadId;
    decltype(&qrv::gui::PrinterDeviceCaps) PrinterDeviceCaps;
    decltype(&qrv::gui::PrinterPrintableRect) PrinterPrintableRect;
    decltype(&qrv::gui::ProcessNativeEvents) ProcessNativeEvents;
    decltype(&qrv::gui::RefreshNative) RefreshNative;
    decltype(&qrv::gui::RegionBox) RegionBox;
    decltype(&qrv::gui::RegionIntersect) RegionIntersect;
    decltype(&qrv::gui::RegionSubtract) RegionSubtract;
    decltype(&qrv::gui::RegionUnion) RegionUnion;
    decltype(&qrv::gui::RegionXor) RegionXor;
    decltype(&qrv::gui::ResizeSurface) ResizeSurface;
    decltype(&qrv::gui::SyncNativeGeometry) SyncNativeGeometry;
    decltype(&qrv::gui::SyncNativeStacking) SyncNativeStacking;
    decltype(&qrv::gui::SyncNativeTitle) SyncNativeTitle;
    decltype(&qrv::gui::SyncNativeTitleBar) SyncNativeTitleBar;
    decltype(&qrv::gui::SyncNativeTopMost) SyncNativeTopMost;
    decltype(&qrv::gui::SyncNativeTransient) SyncNativeTransient;
    decltype(&qrv::gui::SyncNativeVisibility) SyncNativeVisibility;
    decltype(&qrv::gui::ToolkitPixelsPerInch) ToolkitPixelsPerInch;
    decltype(&qrv::gui::ToolkitScreenSize) ToolkitScreenSize;
    decltype(&qrv::gui::ToolkitWorkArea) ToolkitWorkArea;
    decltype(&qrv::gui::WaitNativeEvents) WaitNativeEvents;
    decltype(&qrv::gui::WakeNativeWaiter) WakeNativeWaiter;
    // MetafilePlayer.h
    decltype(&::GetEnhMetafileBoxes) GetEnhMetafileBoxes;
    decltype(&::PlayMetafile) PlayMetafile;
    // PngDecode.h
    decltype(&::DecodePngToBitmap) DecodePngToBitmap;
    // Printers.h
    decltype(&::AbortDoc) AbortDoc;
    decltype(&::AddForm) AddForm;
    decltype(&::CreatePdfDC) CreatePdfDC;
    decltype(&::CreatePrinterDC) CreatePrinterDC;
    decltype(&::DeleteForm) DeleteForm;
    decltype(&::EndDoc) EndDoc;
    decltype(&::EndPage) EndPage;
    decltype(&::EnumForms) EnumForms;
    decltype(&::EnumPrinters) EnumPrinters;
    decltype(&::GetDefaultPrinterName) GetDefaultPrinterName;
    decltype(&::GetPrinterDefaultDevMode) GetPrinterDefaultDevMode;
    decltype(&::GetPrinterMarginsThousandths) GetPrinterMarginsThousandths;
    decltype(&::GetPrinterPaperSizes) GetPrinterPaperSizes;
    decltype(&::IsPrinterDC) IsPrinterDC;
    decltype(&::LastSpooledFile) LastSpooledFile;
    decltype(&::PrinterExists) PrinterExists;
    decltype(&::ResetDC) ResetDC;
    decltype(&::SpooledDocumentCount) SpooledDocumentCount;
    decltype(&::StartDoc) StartDoc;
    decltype(&::StartPage) StartPage;
    // TestHooks.h
    decltype(&::CaretShapeIn) CaretShapeIn;
    decltype(&::ClearModalAnswers) ClearModalAnswers;
    decltype(&::DumpBitmapToPng) DumpBitmapToPng;
    decltype(&::DumpWindowToPng) DumpWindowToPng;
    decltype(&::DumpWindowTreeToPng) DumpWindowTreeToPng;
    decltype(&::HasModalAnswer) HasModalAnswer;
    // The by-value std::function parameter is part of the copied type, so the callable object
    // itself passes between program and module, and both need the same std::function layout.
    decltype(&::OnNextModalForm) OnNextModalForm;
    decltype(&::ProcessQueuedMessages) ProcessQueuedMessages;
    decltype(&::QueueModalAnswer) QueueModalAnswer;
    decltype(&::RunNextModalFormAction) RunNextModalFormAction;
    decltype(&::TakeModalAnswer) TakeModalAnswer;
    // User.h
    decltype(&::ClipCursor) ClipCursor;
    decltype(&::GetCursor) GetCursor;
    decltype(&::GetCursorPicture) GetCursorPicture;
    decltype(&::LoadCursorResource) LoadCursorResource;
    decltype(&::LoadSystemCursor) LoadSystemCursor;
    decltype(&::ScrollWindow) ScrollWindow;
    decltype(&::SetCursor) SetCursor;
    decltype(&::SwitchCapsLockOff) SwitchCapsLockOff;
    // The dialogs' Execute.
    bool (*FileDialogExecute)(TFileDialog& dialog);
    // Execute is a member function, whose address would be a pointer to member, so the two dialog
    // entries have hand-written types that take the dialog by reference. They do not follow the
    // headers: if Execute changes its result or gains parameters, edit them here too.
    bool (*ColorDialogExecute)(TColorDialog& dialog);
};

// The module's exported function that answers its table.
inline constexpr const char* GuiModuleEntryPoint = "QrvGuiModuleEntries";
using TGuiModuleEntryPoint = const TGuiModuleEntries* (*)();

// The loaded module's table. A program whose module is missing or cannot
// be loaded ends here with the reason on the error output.
const TGuiModuleEntries& GuiModuleEntries();

}  // namespace qrv::gui
