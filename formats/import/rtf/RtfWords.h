#pragma once
// The control words the RTF reader acts on, as codes of its own: the
// dialect's table (formats/export/rtf/RTF.h) numbers its words by position; the
// reader maps those numbers, and the few words of other writers that the
// dialect lacks, to these codes once.

#include "formats/import/ImportHelpers.h"
#include "platform/rtl/SysTypes.h"

#define QRV_RTF_READER_WORDS(X)                                                                                      \
    X(aenddoc) X(aendnotes) X(aftnnalc) X(aftnnar) X(aftnnauc) X(aftnnchi) X(aftnnrlc) X(aftnnruc) X(aftnrestart)   \
    X(aftnrstcont) X(aftnsep) X(aftnstart) X(alt) X(author) X(autosavedorigfmt) X(autosavedorigname) X(b)            \
    X(bin) X(bkmkend) X(bkmkstart) X(blue) X(brdrcf) X(brdrdash) X(brdrdashd) X(brdrdashdd) X(brdrdashdotstr)       \
    X(brdrdashsm) X(brdrdb) X(brdrdot) X(brdremboss) X(brdrengrave) X(brdrhair) X(brdrinset) X(brdrnone)            \
    X(brdroutset) X(brdrs) X(brdrth) X(brdrthtnlg) X(brdrthtnmg) X(brdrthtnsg) X(brdrtnthlg) X(brdrtnthmg)          \
    X(brdrtnthsg) X(brdrtnthtnlg) X(brdrtnthtnmg) X(brdrtnthtnsg) X(brdrtriple) X(brdrw) X(brdrwavy) X(brdrwavydb)  \
    X(bullet) X(caps) X(cbpat) X(cell) X(cellx) X(cf) X(charscalex) X(chcbpat) X(chcfpat) X(chftn) X(chftnsep) X(chftnsepc)  \
    X(chshdng) X(clbrdrb) X(clbrdrl) X(clbrdrr) X(clbrdrt) X(clcbpat) X(clpadb) X(clpadl) X(clpadr) X(clpadt)       \
    X(clrltvwdth) X(clvertalb) X(clvertalc) X(clvertalt) X(clvmgf) X(clvmrg) X(collapsedh) X(colno) X(colortbl) X(cols) X(colsr)  \
    X(colsx) X(column) X(colw) X(contextualspace) X(creatim) X(cs) X(ctrl) X(deff) X(deflang) X(deftab) X(deleted)  \
    X(dn) X(doccomm) X(dskcharnr) X(dskparnr) X(dy) X(embo) X(emdash) X(emfblip) X(endash) X(endnhere) X(expnd)     \
    X(expndtw) X(f) X(facingp) X(fcharset) X(fdecor) X(fmodern) X(fnil) X(fprq) X(froman) X(fscript) X(fswiss)     \
    X(fi) X(field) X(fldinst) X(fldlock) X(fldrslt) X(fn) X(fonttbl) X(footer)          \
    X(footerf) X(footerl) X(footerr) X(footery) X(footnote) X(fs) X(ftnalt) X(ftnbj) X(ftnnalc) X(ftnnar)           \
    X(ftnnauc) X(ftnnchi) X(ftnnrlc) X(ftnnruc) X(ftnrestart) X(ftnrstcont) X(ftnrstpg) X(ftnsep) X(ftnstart)       \
    X(ftntj) X(green) X(header) X(headerf) X(headerl) X(headerr) X(headery) X(highlight) X(hr) X(hyphauto)          \
    X(hyphcaps) X(hyphconsec) X(hyphhotz) X(hyphpar) X(i) X(ilvl) X(impr) X(info) X(intbl) X(jclisttab)             \
    X(jpegblip) X(keep) X(keepn) X(keepnoff) X(keepoff) X(kerning) X(keycode) X(keywords) X(landscape) X(lang)      \
    X(ldblquote) X(levelfollow) X(leveljc) X(levellegal) X(levelnfc) X(levelnorestart) X(levelpicture) X(levelstartat)              \
    X(leveltext) X(li) X(line) X(linebetcol) X(linecont) X(linemod) X(lineppage) X(linerestart) X(linestarts)       \
    X(itap) X(lfolevel) X(linex) X(list) X(listhybrid) X(listid) X(listlevel) X(listoverride) X(listoverridestartat) X(listoverridetable)             \
    X(listpicture) X(listsimple) X(listtable) X(lndscpsxn) X(lquote) X(ls) X(mac) X(margb) X(margbsxn) X(margl) X(marglsxn)        \
    X(margmirror) X(margr) X(margrsxn) X(margt) X(margtsxn) X(min) X(mo) X(nestcell) X(nestrow) X(noline)           \
    X(nonesttables) X(nonshppict) X(nosupersub) X(nowidctlpar) X(object) X(operator) X(outl) X(outlinelevel)        \
    X(page) X(pagebb) X(pagebboff) X(paperh) X(paperw) X(par) X(pard) X(pghsxn) X(pgncont) X(pgndec) X(pgnlcltr)    \
    X(pgnlcrm) X(pgnrestart) X(pgnstarts) X(pgnucltr) X(pgnucrm) X(pgwsxn) X(pich) X(pichgoal) X(picprop)           \
    X(picscalex) X(picscaley) X(pict) X(picw) X(picwgoal) X(plain) X(pn) X(pndec) X(pnf) X(pnlcltr) X(pnlcrm) X(pnlvl) X(pnlvlblt) X(pnprev) X(pnstart) X(pntxta) X(pntxtb) X(pnucltr) X(pnucrm) X(pngblip) X(printim) X(qc) X(qj) X(ql) X(qr)    \
    X(rdblquote) X(red) X(result) X(revtim) X(ri) X(row) X(rquote) X(s) X(sa) X(saauto) X(saftnnalc) X(saftnnar)    \
    X(saftnnauc) X(saftnnchi) X(saftnnrlc) X(saftnnruc) X(saftnrestart) X(saftnrstcont) X(saftnstart) X(sb)         \
    X(sbasedon) X(sbauto) X(sbkeven) X(sbknone) X(sbkodd) X(sbkpage) X(scaps) X(sec) X(sect) X(sectd) X(sftnbj)     \
    X(sftnnalc) X(sftnnar) X(sftnnauc) X(sftnnchi) X(sftnnrlc) X(sftnnruc) X(sftnrestart) X(sftnrstcont)            \
    X(sftnrstpg) X(sftnstart) X(sftntj) X(shad) X(shift) X(shp) X(shpgrp) X(shpbottom) X(shpbottompg) X(shpfhdr) X(shpinst) X(shpleft) X(shpleftpg) X(shppict) X(shpright) X(shprightpg) X(shprslt) X(shpsel) X(shptop) X(shptoppg) X(shptxt) X(shpwr) X(shpwrk) X(shpz) X(sl)    \
    X(slmult) X(sn) X(snext) X(sp) X(stloverrides) X(strike) X(striked) X(stylesheet) X(sub) X(subject) X(super)    \
    X(sv) X(tab) X(tb) X(tblseltype) X(title) X(titlepg) X(tldot) X(tlhyph) X(tlul) X(tqc) X(tqdec) X(tqr) X(trcbpat)             \
    X(trftswidth) X(trgaph) X(trhdr) X(trkeep) X(trleft) X(trowd) X(trpaddb) X(trpaddl) X(trpaddr) X(trpaddt)       \
    X(trqc) X(trql) X(trqr) X(trrh) X(trwwidth) X(tx) X(u) X(uc) X(ud) X(ul) X(ulc) X(uld) X(uldash) X(uldashd)     \
    X(uldashdd) X(uldb) X(ulhwave) X(ulldash) X(ulnone) X(ulth) X(ulthd) X(ulthdash) X(ulthdashd) X(ulthdashdd)     \
    X(ulthldash) X(ululdbwave) X(ulw) X(ulwave) X(up) X(upr) X(viewscale) X(viewzk) X(widctlpar) X(widowctrl)       \
    X(wmetafile) X(wrttarg) X(wrttargrelto) X(wrttargtype) X(yr) X(zoomtofitpage)

enum TRtfWord : Integer {
#define QRV_RTF_WORD_CODE(name) rw_##name,
    QRV_RTF_READER_WORDS(QRV_RTF_WORD_CODE)
#undef QRV_RTF_WORD_CODE
    RtfReaderWordCount
};

// What the reader knows of a word: its code (-1: none it acts on) and
// whether it makes a group a destination when it opens it ("{\\word" or
// "{\\*\\word"). Only words of the dialect's table, and the few foreign
// words the reader acts on, are known.
// The range a word's parameter is kept to when it is read.
struct TRtfParamRange {
    Integer Low;
    Integer High;
};

// The range of a word the reader does not act on: a length on a page.
constexpr TRtfParamRange RtfPageLengthRange{-MaxReadTwips, MaxReadTwips};

struct TRtfWordInfo {
    Integer Code = -1;
    bool Destination = false;
    // RtfReaderParamRange(Code), kept with the word.
    TRtfParamRange Range = RtfPageLengthRange;
};

// A length on a page for most words; identifiers (fonts, styles, lists),
// character codes, byte counts, text positions, languages, colour
// channels and date parts have ranges of their own.
TRtfParamRange RtfReaderParamRange(Integer code);

// The hash of a word's lower-case letters, one letter at a time from
// RtfWordHashStart, so the reader hashes the letters as it scans them.
constexpr LongWord RtfWordHashStart = 2166136261u;
constexpr LongWord RtfWordHashStep(LongWord hash, char letter) {
    return (hash ^ static_cast<unsigned char>(letter)) * 16777619u;
}

// The letters looked up in a hash table; hash is the RtfWordHashStep chain
// of their lower-case forms. Capitals read as their lower-case letters, so
// the letters may be the input's own bytes.
TRtfWordInfo RtfReaderWordInfo(const char* letters, Integer count, LongWord hash);
