#pragma once
// Keeps a dialog's record and its controls in step while the user works.
// Every change of a control (ControlChanged, from the controls' change
// events) takes the data from the controls with that control as the
// sender, then rewrites every control from the data; the changed control
// is held meanwhile, so the text being typed is not overwritten. Numeric
// edits whose text is not a valid value stay held through a refresh
// (HoldInvalidEdits) until the user corrects them, and ValidateEdits
// reports the first one before the dialog accepts.
//
// A dialog registers its numeric edits, sets both events, and sets Active
// once its controls are filled. Its OnSetDataToControls clears Active
// while it writes the controls (so the change events that causes are
// ignored) and asks CanUpdateEdit before writing an edit's text;
// OnGetDataFromControls starts with HoldInvalidEdits (so what the user is
// still correcting survives the rewrite that follows) and asks
// HasEditValue before taking an edit's value.
// The manager observes the edits; the dialog owns them.

#include <functional>
#include <vector>

class TControl;
class TValidationEdit;

class TDlgFormManager {
public:
    TDlgFormManager() = default;
    TDlgFormManager(const TDlgFormManager&) = delete;
    TDlgFormManager& operator=(const TDlgFormManager&) = delete;

    void RegisterEdit(TValidationEdit& edit);
    const std::vector<TValidationEdit*>& Edits() const { return edits_; }
    // Nothing while Active is false; else the read, the rewrite, with the
    // sender held in between.
    void ControlChanged(TControl& sender);
    // Holds every registered edit that is visible, enabled, not empty and
    // not valid (none while RewriteAll is set), dropping earlier holds.
    void HoldInvalidEdits();
    void ReleaseHeldEdit(TValidationEdit& edit);
    // Whether the dialog may write the edit's text: it is not held.
    bool CanUpdateEdit(const TValidationEdit& edit) const;
    // Whether the edit holds a value to take: not held and not empty.
    bool HasEditValue(const TValidationEdit& edit) const;
    // The first registered edit with text that is not valid reports it
    // (focused, with the message) and the result is false.
    bool ValidateEdits();

    TControl* ChangingControl() const { return changing_; }
    const std::vector<const TControl*>& HeldEdits() const { return held_; }

    bool Active = false;
    bool RewriteAll = false;
    std::function<void(TControl* sender)> OnGetDataFromControls;
    std::function<void(TDlgFormManager& sender)> OnSetDataToControls;

private:
    bool IsHeld(const TControl& control) const;

    std::vector<TValidationEdit*> edits_;
    std::vector<const TControl*> held_;
    TControl* changing_ = nullptr;
};
