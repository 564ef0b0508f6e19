#pragma once
// The pictures of the toolbar buttons and the metrics of the bars. The
// pictures come from strips of square cells (resources
// "TOOLBARIMAGES_<pixels>", one per picture size) with the command id of
// each cell in "TOOLBARIMAGECOMMANDS"; cell 0 is the picture of commands
// without one of their own. A strip drawn at the size the buttons need is
// used as it is; for other sizes the nearest larger strip is scaled down.

#include <cstdint>
#include <vector>

#include "commands/toolbars/ToolbarSettings.h"
#include "platform/rtl/SysTypes.h"

class TBitmap;

class TToolbarImages {
public:
    // Loads the strip for pictures of that many pixels (the cells laid on
    // white, 0x00RRGGBB).
    void Load(int imageSize);
    int ImageSize() const { return size_; }
    int CellCount() const { return static_cast<int>(ids_.size()); }
    // The cell of a command (after the picture aliases), -1 when it has
    // none; 0 is never returned.
    int FindImage(Integer id) const;
    // The first pixel of a cell's top row; rows follow each other, each
    // ImageSize pixels long. Null for a cell outside the strip.
    const std::uint32_t* Cell(int cell) const;

private:
    int size_ = 0;
    std::vector<Integer> ids_;
    std::vector<std::uint32_t> pixels_;
};

// The metrics and pictures in use (screen pixels), set by
// LoadToolbarImages from a toolbar record.
const TToolbarMetrics& ToolbarMetrics();
TToolbarImages& ToolbarImages();
void LoadToolbarImages(const TToolbarSettings& settings);
// Loads them from the record unless a band has loaded some already: with
// the toolbars hidden nothing has, and the sizes are only defaults then.
void EnsureToolbarImages(const TToolbarSettings& settings);
// The picture of a command or picture id at size x size pixels, laid on
// white, into a 32-bit bitmap (from the strips in use when the size is
// theirs, else from strips loaded at that size once and kept); false when
// the strip has no picture of that id. The dialogs and panels reach it as
// the toolbar image service (foundation/graphics/ToolbarImage.h).
bool CopyToolbarImage(Integer id, int size, TBitmap& picture);
// A design value at 96 dpi in screen pixels.
int ScaleToolbarPixels(int value);
// The largest picture size a strip is drawn at that is at most `pixels`
// (the smallest drawn when none is): pictures of that size are the strip's
// own pixels, not scaled.
int DrawnImageSizeAtMost(int pixels);
// The picture size of the bars in use when it is at most `pixels`, else
// DrawnImageSizeAtMost: the toolbar image size service.
int ToolbarImageSizeWithin(int pixels);
