#pragma once
// Where the setup wizard puts its controls, in client coordinates of its
// 492 x 351 window: shared with the tests that click them.

namespace WizardLayout {

inline constexpr int ClientWidth = 492;
inline constexpr int ClientHeight = 351;
inline constexpr int ButtonTop = 318, ButtonWidth = 75, ButtonHeight = 23;
inline constexpr int BackLeft = 240, NextLeft = 320, CancelLeft = 405;
inline constexpr int PageLeft = 20, PageTop = 70, PageWidth = 452;
// Page 2: the destination folder's edit box.
inline constexpr int DestEditTop = 110, DestEditHeight = 21;
// Page 3: one check box per component, one row apart.
inline constexpr int ComponentTop = 120, ComponentRowHeight = 22, ComponentBoxWidth = 300;
// Page 4, page 6 and page 7: check boxes, one row apart from their top.
inline constexpr int ReadyBoxTop = 150;
inline constexpr int AssocBoxTop = 110;
inline constexpr int FinishBoxTop = 160;
inline constexpr int CheckRowHeight = 24, CheckBoxHeight = 20;

}  // namespace WizardLayout
