#pragma once
// Where the setup wizard puts its controls, in client coordinates of its
// 492 x 351 window: shared with the tests that click them.

namespace WizardLayout {

inline constexpr int ClientWidth = 492;
inline constexpr int ClientHeight = 351;
inline constexpr int ButtonTop = 318, ButtonWidth = 75, ButtonHeight = 23;
inline constexpr int BackLeft = 240, NextLeft = 320, CancelLeft = 405;
// The white band along the top, with the page title and the small logo.
inline constexpr int BandHeight = 56;
inline constexpr int TitleLeft = 16, TitleTop = 20;
// The tall picture at the left, beside the pages.
inline constexpr int LogoLeft = 14, LogoTop = 68;
inline constexpr int PageLeft = 130, PageTop = 70, PageWidth = 342;
// Page 2: the destination folder's edit box, the folder list below it and
// the drive box below that.
inline constexpr int DestEditTop = 110, DestEditHeight = 21;
inline constexpr int FolderListTop = 138, FolderListHeight = 121, FolderRowHeight = 17;
inline constexpr int DriveBoxTop = 268;
// Page 3: one check box per component, one row apart.
inline constexpr int ComponentTop = 122, ComponentRowHeight = 22, ComponentBoxWidth = 240;
// Page 4, page 6 and page 7: check boxes, one row apart from their top.
inline constexpr int ReadyBoxTop = 156;
inline constexpr int AssocBoxTop = 124;
inline constexpr int FinishBoxTop = 160;
inline constexpr int CheckRowHeight = 24, CheckBoxHeight = 20;

}  // namespace WizardLayout
