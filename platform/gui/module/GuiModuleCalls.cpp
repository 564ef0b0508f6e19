// The program's side of the functions the window layer module implements:
// each calls the module's entry, the module loaded at the first of them.

#include <utility>

#include "platform/gui/module/GuiModuleEntries.h"

using qrv::gui::GuiModuleEntries;

// The member access picks the table's pointer, so this does not call itself although the names
// match. GuiModuleEntries loads the module on its first call and hands back the same table
// afterwards. If the load failed it ends the process, so no function here reports a missing module
// to its caller; code that wants to handle that case calls LoadGuiModule first.
WideString ReadClipboardText() {
    return GuiModuleEntries().ReadClipboardText();
}

AnsiString ReadSystemClipboardData(const AnsiString& type) {
    return GuiModuleEntries().ReadSystemClipboardData(type);
}

// The vector and its strings are built in the module and destroyed by the program, so both sides
// need the same standard library, the same AnsiString layout and one shared heap.
std::vector<AnsiString> ReadSystemClipboardTypes() {
    return GuiModuleEntries().ReadSystemClipboardTypes();
}

Cardinal SystemClipboardSequence() {
    return GuiModuleEntries().SystemClipboardSequence();
}

// The entry returns void too, and C++ lets a void function return such a call, so the wrappers
// with and without a result keep one shape.
void WriteClipboardText(const WideString& text) {
    return GuiModuleEntries().WriteClipboardText(text);
}

void WriteSystemClipboard(const TClipboardEntries& entries) {
    return GuiModuleEntries().WriteSystemClipboard(entries);
}

void QueueColorDialogAnswer(Integer color) {
    return GuiModuleEntries().QueueColorDialogAnswer(color);
}

Cardinal DoDragDrop(HWND source, const TClipboardEntries& entries, Cardinal allowed) {
    return GuiModuleEntries().DoDragDrop(source, entries, allowed);
}

// Only the pointer crosses to the module. Nothing on this side keeps or frees the target, so its
// lifetime is a matter between the caller and the module.
void RegisterDropTarget(HWND wnd, TDropTarget* target) {
    return GuiModuleEntries().RegisterDropTarget(wnd, target);
}

void RevokeDropTarget(HWND wnd) {
    return GuiModuleEntries().RevokeDropTarget(wnd);
}

void QueueFileDialogAnswer(const AnsiString& fileName, bool readOnly) {
    return GuiModuleEntries().QueueFileDialogAnswer(fileName, readOnly);
}

// Four integers go in and one comes out, with no window or device context, yet the call still
// needs the module: where it cannot be loaded, the process ends here as well.
Integer SizeToPercent(Integer width, Integer height, Integer areaWidth, Integer areaHeight) {
    return GuiModuleEntries().SizeToPercent(width, height, areaWidth, areaHeight);
}

bool DrawFileTypeIcon(HDC dc, const AnsiString& fileName, int x, int y, int size) {
    return GuiModuleEntries().DrawFileTypeIcon(dc, fileName, x, y, size);
}

// The destination and its position come first, then the one width and height used for both sides,
// then the source. The coordinates are plain ints, so a swapped pair would still compile.
bool BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    return GuiModuleEntries().BitBlt(dst, x, y, width, height, src, srcX, srcY, rop);
}

bool Ellipse(HDC dc, int left, int top, int right, int bottom) {
    return GuiModuleEntries().Ellipse(dc, left, top, right, bottom);
}

int FillRect(HDC dc, const RECT& rect, HBRUSH brush) {
    return GuiModuleEntries().FillRect(dc, rect, brush);
}

void FillSysColor(HDC dc, const RECT& rect, int colorIndex) {
    return GuiModuleEntries().FillSysColor(dc, rect, colorIndex);
}

int FrameRect(HDC dc, const RECT& rect, HBRUSH brush) {
    return GuiModuleEntries().FrameRect(dc, rect, brush);
}

void FrameSysColor(HDC dc, const RECT& rect, int colorIndex) {
    return GuiModuleEntries().FrameSysColor(dc, rect, colorIndex);
}

COLORREF GetPixel(HDC dc, int x, int y) {
    return GuiModuleEntries().GetPixel(dc, x, y);
}

bool InvertRect(HDC dc, const RECT& rect) {
    return GuiModuleEntries().InvertRect(dc, rect);
}

bool LineTo(HDC dc, int x, int y) {
    return GuiModuleEntries().LineTo(dc, x, y);
}

bool PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    return GuiModuleEntries().PatBlt(dc, x, y, width, height, rop);
}

// The array travels as a pointer and a separate count, and neither is checked here, so count must
// not exceed the number of points the caller really holds.
bool Polygon(HDC dc, const POINT* points, int count) {
    return GuiModuleEntries().Polygon(dc, points, count);
}

bool Polyline(HDC dc, const POINT* points, int count) {
    return GuiModuleEntries().Polyline(dc, points, count);
}

bool Rectangle(HDC dc, int left, int top, int right, int bottom) {
    return GuiModuleEntries().Rectangle(dc, left, top, right, bottom);
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    return GuiModuleEntries().SetPixel(dc, x, y, color);
}

// Unlike BitBlt, the source has a size of its own. Eleven arguments pass through, and srcWidth and
// srcHeight must stay between srcY and rop to match the entry's signature.
bool StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
    return GuiModuleEntries().StretchBlt(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop);
}

// Both rect and dx are pointers, so a caller can leave either out with null. The null reaches the
// module as it is; no default is put in its place here.
bool ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, int length, const int* dx) {
    return GuiModuleEntries().ExtTextOut(dc, x, y, options, rect, text, length, dx);
}

// The wide variant has its own name and its own entry instead of being an overload, because the
// table takes each function's address by name alone.
bool ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, const WideChar* text, int length,
                 const int* dx) {
    return GuiModuleEntries().ExtTextOutW(dc, x, y, options, rect, text, length, dx);
}

// The module writes the widths straight into the caller's abc through the reference; the bool
// comes back separately, so callers should look at it before they use abc.
bool GetCharABCWidthsW(HDC dc, WideChar ch, ABC& abc) {
    return GuiModuleEntries().GetCharABCWidthsW(dc, ch, abc);
}

bool GetCharWidth32(HDC dc, UINT first, UINT last, int* widths) {
    return GuiModuleEntries().GetCharWidth32(dc, first, last, widths);
}

bool GetCharWidth32W(HDC dc, UINT first, UINT last, int* widths) {
    return GuiModuleEntries().GetCharWidth32W(dc, first, last, widths);
}

// Here the count stands before the pointer, the other way round from Polygon and Polyline, so take
// care when copying a call from one to the other.
DWORD GetKerningPairs(HDC dc, DWORD count, KERNINGPAIR* pairs) {
    return GuiModuleEntries().GetKerningPairs(dc, count, pairs);
}

UINT GetTextAlign(HDC dc) {
    return GuiModuleEntries().GetTextAlign(dc);
}

bool GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE& size) {
    return GuiModuleEntries().GetTextExtentPoint32(dc, text, length, size);
}

bool GetTextExtentPoint32W(HDC dc, const WideChar* text, int length, SIZE& size) {
    return GuiModuleEntries().GetTextExtentPoint32W(dc, text, length, size);
}

AnsiString GetTextFace(HDC dc) {
    return GuiModuleEntries().GetTextFace(dc);
}

bool GetTextMetrics(HDC dc, TEXTMETRIC& metrics) {
    return GuiModuleEntries().GetTextMetrics(dc, metrics);
}

UINT SetTextAlign(HDC dc, UINT align) {
    return GuiModuleEntries().SetTextAlign(dc, align);
}

bool TextOut(HDC dc, int x, int y, const char* text, int length) {
    return GuiModuleEntries().TextOut(dc, x, y, text, length);
}

bool TextOutW(HDC dc, int x, int y, const WideChar* text, int length) {
    return GuiModuleEntries().TextOutW(dc, x, y, text, length);
}

int TextWidthW(HDC dc, const WideString& text) {
    return GuiModuleEntries().TextWidthW(dc, text);
}

bool RegisterHotKey(HWND wnd, int id, UINT modifiers, UINT virtualKey) {
    return GuiModuleEntries().RegisterHotKey(wnd, id, modifiers, virtualKey);
}

bool UnregisterHotKey(HWND wnd, int id) {
    return GuiModuleEntries().UnregisterHotKey(wnd, id);
}

// Two results come back through bounds and frame while the bytes are only read. Both outputs are
// RECT references, so exchanging them would compile and silently swap the boxes.
bool GetEnhMetafileBoxes(const std::vector<Byte>& bytes, RECT& bounds, RECT& frame) {
    return GuiModuleEntries().GetEnhMetafileBoxes(bytes, bounds, frame);
}

bool PlayMetafile(HDC dc, const RECT& rect, const std::vector<Byte>& bytes) {
    return GuiModuleEntries().PlayMetafile(dc, rect, bytes);
}

// The data is borrowed as an untyped pointer with its size in bytes, and must stay valid for the
// length of the call; the result goes into the caller's own bitmap.
bool DecodePngToBitmap(const void* data, std::size_t size, TBitmap& bitmap) {
    return GuiModuleEntries().DecodePngToBitmap(data, size, bitmap);
}

int AbortDoc(HDC dc) {
    return GuiModuleEntries().AbortDoc(dc);
}

bool AddForm(const AnsiString& printer, const FORM_INFO& form) {
    return GuiModuleEntries().AddForm(printer, form);
}

// The mode is a pointer here and in CreatePrinterDC, so it may be null and is forwarded that way.
// ResetDC takes it by reference and therefore needs a real DEVMODE.
HDC CreatePdfDC(const AnsiString& fileName, int dpi, const DEVMODE* mode) {
    return GuiModuleEntries().CreatePdfDC(fileName, dpi, mode);
}

HDC CreatePrinterDC(const AnsiString& name, const DEVMODE* mode) {
    return GuiModuleEntries().CreatePrinterDC(name, mode);
}

bool DeleteForm(const AnsiString& printer, const AnsiString& formName) {
    return GuiModuleEntries().DeleteForm(printer, formName);
}

int EndDoc(HDC dc) {
    return GuiModuleEntries().EndDoc(dc);
}

int EndPage(HDC dc) {
    return GuiModuleEntries().EndPage(dc);
}

// Each FORM_INFO is laid out by the module and read by the program, so a change to that type means
// building both again, even though the table itself keeps its size.
std::vector<FORM_INFO> EnumForms(const AnsiString& printer) {
    return GuiModuleEntries().EnumForms(printer);
}

std::vector<TPrinterInfo> EnumPrinters() {
    return GuiModuleEntries().EnumPrinters();
}

AnsiString GetDefaultPrinterName() {
    return GuiModuleEntries().GetDefaultPrinterName();
}

bool GetPrinterDefaultDevMode(const AnsiString& name, DEVMODE& mode) {
    return GuiModuleEntries().GetPrinterDefaultDevMode(name, mode);
}

// The margins are filled in through the last reference, while the printer name and mode are const
// and come back unchanged.
bool GetPrinterMarginsThousandths(const AnsiString& printer, const DEVMODE& mode, RECT& margins) {
    return GuiModuleEntries().GetPrinterMarginsThousandths(printer, mode, margins);
}

std::vector<POINT> GetPrinterPaperSizes(const AnsiString& printer) {
    return GuiModuleEntries().GetPrinterPaperSizes(printer);
}

bool IsPrinterDC(HDC dc) {
    return GuiModuleEntries().IsPrinterDC(dc);
}

AnsiString LastSpooledFile(HDC dc) {
    return GuiModuleEntries().LastSpooledFile(dc);
}

bool PrinterExists(const AnsiString& name) {
    return GuiModuleEntries().PrinterExists(name);
}

HDC ResetDC(HDC dc, const DEVMODE& mode) {
    return GuiModuleEntries().ResetDC(dc, mode);
}

int SpooledDocumentCount(HDC dc) {
    return GuiModuleEntries().SpooledDocumentCount(dc);
}

// The info is passed by const reference, so whatever it points to has to live at least until the
// call returns.
int StartDoc(HDC dc, const DOCINFO& info) {
    return GuiModuleEntries().StartDoc(dc, info);
}

int StartPage(HDC dc) {
    return GuiModuleEntries().StartPage(dc);
}

// Both rect and bitmap are outputs by reference. The handle arrives as the module set it, and
// nothing here takes ownership of it.
bool CaretShapeIn(HWND wnd, RECT& rect, HBITMAP& bitmap) {
    return GuiModuleEntries().CaretShapeIn(wnd, rect, bitmap);
}

void ClearModalAnswers() {
    return GuiModuleEntries().ClearModalAnswers();
}

bool DumpBitmapToPng(HANDLE bitmap, const AnsiString& fileName) {
    return GuiModuleEntries().DumpBitmapToPng(bitmap, fileName);
}

bool DumpWindowToPng(HWND wnd, const AnsiString& fileName) {
    return GuiModuleEntries().DumpWindowToPng(wnd, fileName);
}

bool DumpWindowTreeToPng(HWND wnd, const AnsiString& fileName) {
    return GuiModuleEntries().DumpWindowTreeToPng(wnd, fileName);
}

// No queue is kept on this side. This function, QueueModalAnswer, TakeModalAnswer and
// ClearModalAnswers all go through the one table, so they meet in whatever state the module holds.
bool HasModalAnswer() {
    return GuiModuleEntries().HasModalAnswer();
}

// The action is taken by value and moved into the entry's own by-value parameter, which spares a
// second copy of what it captured. The local action must not be used after the move.
void OnNextModalForm(std::function<void(HWND form)> action) {
    return GuiModuleEntries().OnNextModalForm(std::move(action));
}

void ProcessQueuedMessages() {
    return GuiModuleEntries().ProcessQueuedMessages();
}

void QueueModalAnswer(int result) {
    return GuiModuleEntries().QueueModalAnswer(result);
}

void RunNextModalFormAction(HWND form) {
    return GuiModuleEntries().RunNextModalFormAction(form);
}

int TakeModalAnswer(const AnsiString& what) {
    return GuiModuleEntries().TakeModalAnswer(what);
}

HCURSOR GetCursor() {
    return GuiModuleEntries().GetCursor();
}

bool GetCursorPicture(HCURSOR cursor, TCursorPicture& picture) {
    return GuiModuleEntries().GetCursorPicture(cursor, picture);
}

HCURSOR LoadCursorResource(const AnsiString& name) {
    return GuiModuleEntries().LoadCursorResource(name);
}

HCURSOR LoadSystemCursor(int id) {
    return GuiModuleEntries().LoadSystemCursor(id);
}

// scroll and clip are both optional pointers of the same type, so their order matters: the area to
// scroll first, the clipping area second.
bool ScrollWindow(HWND wnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
    return GuiModuleEntries().ScrollWindow(wnd, dx, dy, scroll, clip);
}

HCURSOR SetCursor(HCURSOR cursor) {
    return GuiModuleEntries().SetCursor(cursor);
}

void SwitchCapsLockOff() {
    return GuiModuleEntries().SwitchCapsLockOff();
}

// The order of the definitions in this unit is free, as each call finds its entry by member name.
// Only the order of the table's fields has to agree between program and module.
bool ClipCursor(const RECT* rect) {
    return GuiModuleEntries().ClipCursor(rect);
}

// A member function cannot share the table's plain function pointers, so the dialog itself is
// handed over as an argument. The module works on this very object, and what it changes there is
// visible to the caller afterwards.
bool TFileDialog::Execute() { return GuiModuleEntries().FileDialogExecute(*this); }

bool TColorDialog::Execute() { return GuiModuleEntries().ColorDialogExecute(*this); }

namespace qrv::gui {

// From here on the definitions sit inside qrv::gui to match their declarations; placed outside,
// they would define unrelated global functions. The handler is moved on, as in OnNextModalForm.
void SetDisplayLostHandler(std::function<void()> handler) {
    return GuiModuleEntries().SetDisplayLostHandler(std::move(handler));
}

// The window object is passed by reference, not as a handle, so the module reads and writes the
// program's own WindowObj and both must be compiled with the same definition of it.
void ActivateNative(WindowObj& w) {
    return GuiModuleEntries().ActivateNative(w);
}

void CreateNativeWidget(HWND wnd) {
    return GuiModuleEntries().CreateNativeWidget(wnd);
}

void DestroyNativeWidget(WindowObj& w) {
    return GuiModuleEntries().DestroyNativeWidget(w);
}

// GuiModuleEntries does not call this entry itself: fetching the table and running
// EnsureApplication are two separate steps.
void EnsureApplication() {
    return GuiModuleEntries().EnsureApplication();
}

POINT NativeCursorPos() {
    return GuiModuleEntries().NativeCursorPos();
}

int NativeMessageBox(HWND owner, const AnsiString& text, const AnsiString& caption, UINT flags) {
    return GuiModuleEntries().NativeMessageBox(owner, text, caption, flags);
}

std::thread::id NativeThreadId() {
    return GuiModuleEntries().NativeThreadId();
}

int PrinterDeviceCaps(PrinterDevice& device, int index) {
    return GuiModuleEntries().PrinterDeviceCaps(device, index);
}

RECT PrinterPrintableRect(PrinterDevice& device) {
    return GuiModuleEntries().PrinterPrintableRect(device);
}

void ProcessNativeEvents() {
    return GuiModuleEntries().ProcessNativeEvents();
}

// The area is a pointer so that a caller can pass null instead of a rectangle; the choice is left
// to the module.
void RefreshNative(WindowObj& w, const RECT* area) {
    return GuiModuleEntries().RefreshNative(w, area);
}

RECT RegionBox(const std::vector<RECT>& r) {
    return GuiModuleEntries().RegionBox(r);
}

// The region functions take and return plain rectangle lists by value or const reference, so the
// inputs stay untouched. They need the module too, although no window is involved.
std::vector<RECT> RegionIntersect(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    return GuiModuleEntries().RegionIntersect(a, b);
}

// Subtraction depends on the order of its operands, and both have the same type, so a must stay in
// front of b.
std::vector<RECT> RegionSubtract(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    return GuiModuleEntries().RegionSubtract(a, b);
}

std::vector<RECT> RegionUnion(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    return GuiModuleEntries().RegionUnion(a, b);
}

std::vector<RECT> RegionXor(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    return GuiModuleEntries().RegionXor(a, b);
}

void ResizeSurface(WindowObj& w) {
    return GuiModuleEntries().ResizeSurface(w);
}

void SyncNativeGeometry(WindowObj& w) {
    return GuiModuleEntries().SyncNativeGeometry(w);
}

void SyncNativeStacking(WindowObj& w, HWND inFront) {
    return GuiModuleEntries().SyncNativeStacking(w, inFront);
}

void SyncNativeTitle(WindowObj& w) {
    return GuiModuleEntries().SyncNativeTitle(w);
}

void SyncNativeTitleBar(WindowObj& w) {
    return GuiModuleEntries().SyncNativeTitleBar(w);
}

void SyncNativeTopMost(WindowObj& w) {
    return GuiModuleEntries().SyncNativeTopMost(w);
}

void SyncNativeTransient(WindowObj& w, HWND below) {
    return GuiModuleEntries().SyncNativeTransient(w, below);
}

void SyncNativeVisibility(WindowObj& w) {
    return GuiModuleEntries().SyncNativeVisibility(w);
}

int ToolkitPixelsPerInch() {
    return GuiModuleEntries().ToolkitPixelsPerInch();
}

// The size comes back through two int references in the order width, height, and the bool is
// returned apart from them.
bool ToolkitScreenSize(int& width, int& height) {
    return GuiModuleEntries().ToolkitScreenSize(width, height);
}

bool ToolkitWorkArea(RECT& rect) {
    return GuiModuleEntries().ToolkitWorkArea(rect);
}

// The timeout is forwarded in milliseconds without any range check, so zero and negative values
// reach the module too.
void WaitNativeEvents(int timeoutMs) {
    return GuiModuleEntries().WaitNativeEvents(timeoutMs);
}

// Several threads may enter GuiModuleEntries at once: the table is held in a function-local
// static, which C++ initialises once while other threads wait. Whether an entry may run on a given
// thread is up to the module.
void WakeNativeWaiter() {
    return GuiModuleEntries().WakeNativeWaiter();
}

}  // namespace qrv::gui
