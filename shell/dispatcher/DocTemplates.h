#pragma once
// Document templates: every new document is a copy of a template, a
// document file in the templates folder (the data folder's "Templates/",
// sub-folders included). "Normal.rtf" and "Plain.rtf" are built into the
// program and written into the folder when they are missing; a built-in
// template whose file is gone is read from the program's resources. The
// dispatcher's template members are implemented in DocTemplates.cpp.

#include <memory>

#include "document/model/TemplateDoc.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// The file names of the two built-in templates.
constexpr const char* NormalTemplateName = "Normal.rtf";
constexpr const char* PlainTemplateName = "Plain.rtf";

// The format given: when it is one that documents can be saved in (RTF,
// DOC, DOCX, encrypted, plain text); otherwise, and without one, the
// default format of new documents of the settings when that can be saved,
// else RTF.
Integer DefaultNewDocFormat(Integer format = -1);

// The template name the settings give new documents of a format (DOC,
// DOCX, encrypted and plain text have their own; every other format uses
// the RTF one).
AnsiString GetTemplateNameForFormat(Integer format);

// The template chooser: the open dialog in the templates folder, with the
// name (relative to the templates folder) preselected when that file
// exists; a file chosen outside the folder is refused with a note and the
// dialog shown again. True with the chosen relative name.
bool SelectTemplate(AnsiString& name, const AnsiString& title);
