#!/usr/bin/env python3
"""Writes the layouts of the named reports into report/reports/<Name>.xml.

The layouts are data of the report project; this script is how we keep fifty-odd of them
consistent (margins, header, captions, number formats, page numbers). Edit the tables below and
run it again:  scripts/report_layouts.py  (from the source folder; an argument names another output
folder, which the tests use to check that the committed layouts are what this script writes). The column, VAT and total
components of the document reports carry the names the engine's rules look for, so keep them.

Units are inches. Portrait A4 is 8.27 x 11.69, landscape 11.69 x 8.27.
"""
import os
import sys
from xml.sax.saxutils import quoteattr

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "report", "reports")

MONEY = "#,##0.00"
QTY = "#,##0.###"
RATE = "0.00"

PORTRAIT = dict(w=8.27, h=11.69)
LANDSCAPE = dict(w=11.69, h=8.27)
LEFT = 0.3
TOP = 0.3
ROW = 0.19
FS = 7.5          # body font size
CAP_FS = 7        # column captions


def a(**kw):
    parts = []
    for k, v in kw.items():
        if v is None or v is False:
            continue
        k = k.rstrip("_")
        if v is True:
            v = "1"
        if isinstance(v, float):
            v = ("%.3f" % v).rstrip("0").rstrip(".")
        parts.append("%s=%s" % (k, quoteattr(str(v))))
    return " ".join(parts)


class X:
    """A tiny XML writer with indentation."""

    def __init__(self):
        self.lines = []
        self.depth = 0

    def open(self, tag, **kw):
        self.lines.append("  " * self.depth + "<%s %s>" % (tag, a(**kw)))
        self.depth += 1

    def close(self, tag):
        self.depth -= 1
        self.lines.append("  " * self.depth + "</%s>" % tag)

    def el(self, tag, **kw):
        self.lines.append("  " * self.depth + "<%s %s/>" % (tag, a(**kw)))

    def text(self):
        return "\n".join(self.lines) + "\n"


def expr_param(name):
    return "Param." + name


def lit(s):
    return "'" + s.replace("'", "") + "'"


# ---- column tables ------------------------------------------------------------------------------
# A column: (field, caption, weight, kind) with kind one of
#   t text, n money summed, m money not summed, q quantity, r rate, d date, i integer, c centred text
def C(field, caption, weight, kind="t"):
    return (field, caption, weight, kind)


def ident(field):
    """A component name part from a field or an expression over fields."""
    import re
    if re.fullmatch(r"[A-Za-z0-9_]+", field):
        return field
    words = [w for w in re.split(r"[^A-Za-z0-9]+", field) if w]
    return "".join(w[:1].upper() + w[1:] for w in words) or "Column"


def fit(cols, width):
    total = sum(c[2] for c in cols)
    out, x = [], 0.0
    for c in cols:
        w = round(c[2] * width / total, 3)
        out.append((c, x, w))
        x += w
    return out


def fmt_of(kind):
    return {"n": MONEY, "m": MONEY, "q": QTY, "r": RATE}.get(kind)


def justify_of(kind):
    if kind in ("n", "m", "q", "r", "i"):
        return "right"
    if kind == "c":
        return "center"
    return "left"


# ---- page frame ---------------------------------------------------------------------------------

class Page:
    def __init__(self, name, landscape=False, views=(), footer_bitmaps=(), signature=False,
                 header="HeaderSection", header_height=1.25, bottom_reserve=0.0):
        self.name = name
        self.landscape = landscape
        self.size = LANDSCAPE if landscape else PORTRAIT
        self.width = self.size["w"] - 2 * LEFT
        self.x = X()
        self.views = views
        self.footer_bitmaps = footer_bitmaps
        self.signature = signature
        self.header = header
        self.header_height = header_height
        self.bottom_reserve = bottom_reserve

    def begin(self):
        x = self.x
        x.lines.append('<?xml version="1.0" encoding="utf-8"?>')
        x.open("report", name=self.name, orientation="landscape" if self.landscape else "portrait")
        for v, conn in self.views:
            x.el("dataview", name=v, connection=conn)
        x.open("page", name="MainPage", width=self.size["w"], height=self.size["h"])
        h = self.size["h"]
        # Page furniture: footer pictures above the shared page footer (company name, page number).
        fy = h - 0.5 - 0.55
        for i, b in enumerate(self.footer_bitmaps):
            x.el("bitmap", name=b, left=LEFT, top=round(fy, 3), width=self.width, height=0.5)
        x.el("section", name="PageFooter", left=LEFT, top=round(h - 0.49, 3), width=self.width, height=0.3,
             mirror="GlobalPage.PageFooterLandScapeSection" if self.landscape else "GlobalPage.PageFooterSection")
        region_h = h - TOP - 0.59 - (0.55 if self.footer_bitmaps else 0) - self.bottom_reserve
        x.open("region", name="Region", left=LEFT, top=TOP, width=round(self.width, 3), height=round(region_h, 3))

    def end(self):
        self.x.close("region")
        self.x.close("page")
        self.x.close("report")
        return self.x.text()

    # -- bands --
    def header_band(self):
        x = self.x
        x.open("band", name="HeaderBand", height=self.header_height)
        x.el("section", name=self.header, mirror="GlobalPage." + self.header)
        if self.landscape and self.header in ("HeaderSection", "HeaderPartnerSection"):
            # The shared header is drawn for portrait paper; its rule goes on to the landscape edge.
            x.el("hline", name="HeaderLandScapeHLine", left=0.0, top=1.15, width=self.width, linewidth=0.5)
        x.close("band")

    def caption_band(self, title=True, dates="date", heading=None, extra=()):
        """Title, dates and the subtitle memo mirrored from the global page."""
        x = self.x
        if not heading and not extra and dates in (None, "date") and title:
            # The shared title block: title, date and the subtitle memo that grows with its lines.
            x.open("band", name="MainCaptionBand", height=0.6)
            sec = "MainCaptionLandScapeSection" if self.landscape else "MainCaptionSection"
            x.el("section", name=sec, mirror="GlobalPage." + sec)
            x.close("band")
            return
        lines = []
        if heading:
            lines.append(("HeadingText", "text", heading, 11, True))
        if title:
            lines.append(("TitleDataText", "expr", expr_param("TitlePar"), 11 if not heading else 9, True))
        if dates == "date":
            lines.append(("DateDataText", "expr", "'Datum: ' & Param.DatePar", 8, False))
        elif dates == "period":
            lines.append(("DateDataText", "expr", "'Period: od ' & Param.DatePar & ' do ' & Param.SecondDatePar", 8, False))
        elif dates == "asof":
            lines.append(("DateDataText", "expr", "'Na dan: ' & Param.DatePar", 8, False))
        for e in extra:
            lines.append(e)
        y = 0.05
        items = []
        for name, kind, val, size, bold in lines:
            hh = size / 72.0 * 1.35
            items.append((name, kind, val, size, bold, y, hh))
            y += hh + 0.02
        height = round(y + 0.08, 3)
        x.open("band", name="MainCaptionBand", height=height)
        for name, kind, val, size, bold, yy, hh in items:
            if kind == "text":
                x.el("text", name=name, left=0.0, top=round(yy, 3), width=self.width, height=round(hh, 3),
                     size=size, bold=bold, justify="center", text=val)
            else:
                x.el("datatext", name=name, left=0.0, top=round(yy, 3), width=self.width, height=round(hh, 3),
                     size=size, bold=bold, justify="center", datafield=val)
        x.close("band")

    def info_band(self, name, rows, columns=2, label_w=1.3, size=8, height=None):
        """Label/value pairs in columns; value is an expression."""
        x = self.x
        per_col = (len(rows) + columns - 1) // columns
        colw = self.width / columns
        lh = size / 72.0 * 1.4
        h = height or round(per_col * lh + 0.12, 3)
        x.open("band", name=name, height=h)
        for i, (label, value) in enumerate(rows):
            c, r = divmod(i, per_col)
            left = c * colw
            top = round(0.05 + r * lh, 3)
            if label:
                x.el("text", name="%sLabel%d" % (name, i + 1), left=round(left, 3), top=top, width=label_w,
                     height=round(lh, 3), size=size, bold=True, text=label)
                x.el("datatext", name="%sValue%d" % (name, i + 1), left=round(left + label_w, 3), top=top,
                     width=round(colw - label_w - 0.1, 3), height=round(lh, 3), size=size, datafield=value)
            else:
                x.el("datatext", name="%sValue%d" % (name, i + 1), left=round(left, 3), top=top,
                     width=round(colw - 0.1, 3), height=round(lh, 3), size=size, datafield=value)
        x.close("band")

    def memo_band(self, name, expr, height=0.5, size=8, top_gap=0.08):
        x = self.x
        x.open("band", name=name, height=height + top_gap)
        x.el("datamemo", name=name.replace("Band", "DataMemo"), left=0.0, top=top_gap, width=self.width,
             height=height, size=size, datafield=expr)
        x.close("band")

    def table(self, view, cols, band="DetailDataBand", sums=True, sum_label="Ukupno:", group=None,
              group_expr=None, caption_h=None, prefix="", row_height=ROW, width=None, left=0.0,
              numbered=False, fs=FS):
        x = self.x
        width = width or self.width
        if numbered:
            cols = [C("", "R.br.", 0.35, "rownum")] + list(cols)
        placed = fit(cols, width)
        # Captions wrap; the band is as tall as the longest one needs (about 0.055 in a letter,
        # 0.12 in a line at the caption size).
        def lines_of(caption, w):
            per_line = max(1, int((w - 0.06) / 0.055))
            words, n, cur = caption.split(), 1, 0
            for wd in words:
                if cur and cur + 1 + len(wd) > per_line:
                    n, cur = n + 1, len(wd)
                else:
                    cur += (1 if cur else 0) + len(wd)
            return n
        most = max(lines_of(c[1], w) for c, _, w in placed)
        two_lines = most > 1
        ch = caption_h or round(0.1 + most * 0.12, 3)
        cap = prefix + "ColumnCaptionBand"
        x.open("band", name=cap, height=ch + 0.04, controller=band, print_="bodyheader", occurrence="first newpage")
        x.el("hline", name=prefix + "CaptionTopHLine", left=left, top=0.01, width=width, linewidth=0.75)
        for (f, caption, _, kind), cx, w in placed:
            nm = prefix + (ident(f) if f else "RowNumber") + "CaptionText"
            x.el("memo" if two_lines else "text", name=nm, left=round(left + cx + 0.03, 3), top=0.03,
                 width=round(w - 0.06, 3), height=round(ch - 0.02, 3), size=CAP_FS, bold=True,
                 justify="center" if kind != "t" else "left", text=caption)
        x.el("hline", name=prefix + "CaptionBottomHLine", left=left, top=ch + 0.02, width=width, linewidth=0.75)
        x.close("band")
        if group:
            gb = prefix + "GroupHeaderBand"
            x.open("band", name=gb, height=0.24, controller=band, print_="groupheader", groupkey=group)
            x.el("datatext", name=prefix + "GroupDataText", left=left, top=0.04, width=width, height=0.17,
                 size=8, bold=True, dataview=view, datafield=group_expr or group)
            x.close("band")
        x.open("databand", name=band, dataview=view, height=row_height)
        for (f, caption, _, kind), cx, w in placed:
            if kind == "rownum":
                x.el("calctext", name=prefix + "RowNumberCalcText", left=round(left + cx + 0.03, 3), top=0.02,
                     width=round(w - 0.06, 3), size=fs, justify="right", controller=band, calc="count",
                     dataview=view, datafield=placed[1][0][0])
                continue
            x.el("datatext", name=prefix + ident(f) + "DataText", left=round(left + cx + 0.03, 3), top=0.02,
                 width=round(w - 0.06, 3), size=fs, justify=justify_of(kind), dataview=view, datafield=f,
                 format=fmt_of(kind))
        x.close("databand")
        summed = [(c, cx, w) for c, cx, w in placed if c[3] == "n"]
        if group and summed:
            gf = prefix + "GroupFooterBand"
            x.open("band", name=gf, height=0.24, controller=band, print_="groupfooter", groupkey=group)
            x.el("hline", name=prefix + "GroupSumHLine", left=left, top=0.01, width=width, linewidth=0.5)
            first = summed[0][1]
            x.el("text", name=prefix + "GroupSumLabelText", left=left, top=0.04, width=round(max(first - 0.1, 0.6), 3),
                 size=fs, bold=True, justify="right" if first > 1 else "left", text="Ukupno za grupu:")
            for (f, caption, _, kind), cx, w in summed:
                x.el("calctext", name=prefix + "GroupSum" + f + "CalcText", left=round(left + cx + 0.03, 3), top=0.04,
                     width=round(w - 0.06, 3), size=fs, bold=True, justify="right", controller=band,
                     initializer=gf, dataview=view, datafield=f, format=MONEY)
            x.close("band")
        if sums and summed:
            sb = prefix + "SumBand"
            x.open("band", name=sb, height=0.28, controller=band, print_="bodyfooter")
            x.el("hline", name=prefix + "SumHLine", left=left, top=0.02, width=width, linewidth=0.75)
            first = summed[0][1]
            x.el("text", name=prefix + "SumLabelText", left=left, top=0.06, width=round(max(first - 0.1, 0.6), 3),
                 size=FS + 0.5, bold=True, justify="right" if first > 1 else "left", text=sum_label)
            for (f, caption, _, kind), cx, w in summed:
                x.el("calctext", name=prefix + "Sum" + f + "CalcText", left=round(left + cx + 0.03, 3), top=0.06,
                     width=round(w - 0.06, 3), size=fs, bold=True, justify="right", controller=band,
                     dataview=view, datafield=f, format=MONEY)
            x.close("band")
        else:
            x.open("band", name=prefix + "TableEndBand", height=0.04, controller=band, print_="bodyfooter")
            x.el("hline", name=prefix + "TableEndHLine", left=left, top=0.01, width=width, linewidth=0.75)
            x.close("band")

    def signatures(self, labels, name="SignatureBand", bitmap=False, height=0.75):
        x = self.x
        x.open("band", name=name, height=height)
        n = len(labels)
        slot = self.width / max(n, 1)
        for i, lab in enumerate(labels):
            lx = i * slot + 0.25
            w = slot - 0.5
            x.el("hline", name="%sHLine%d" % (name, i + 1), left=round(lx, 3), top=height - 0.25, width=round(w, 3),
                 linewidth=0.5)
            x.el("text", name="%sText%d" % (name, i + 1), left=round(lx, 3), top=height - 0.22, width=round(w, 3),
                 size=7.5, justify="center", text=lab)
        if bitmap:
            x.el("bitmap", name="SignatureBitmap", left=round(self.width - slot + 0.5, 3), top=0.02,
                 width=round(slot - 1.0, 3), height=round(height - 0.3, 3))
        x.close("band")


def write(name, text):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name + ".xml"), "w", encoding="utf-8") as f:
        f.write(text)
    written.append(name)


written = []


def partner_rows(phone=False, fax=False, contact=False, description=False):
    rows = [("Partner:", "Param.PartnerNamePar"),
            ("Adresa:", "Param.PartnerAddressPar"),
            ("Mesto:", "Param.PartnerZipPar & ' ' & Param.PartnerCityPar"),
            ("PIB:", "Param.PartnerCodePar"),
            ("Matični broj:", "Param.PartnerNumberPar")]
    if phone:
        rows.append(("Telefon:", "Param.PartnerPhonePar"))
    if fax:
        rows.append(("Faks:", "Param.PartnerFaxPar"))
    if contact:
        rows.append(("Kontakt osoba:", "Param.PartnerContactPersonPar"))
    if description:
        rows.append(("Napomena:", "Param.PartnerDescriptionPar"))
    return rows


# ---- simple list reports -----------------------------------------------------------------------

def list_report(name, view, conn, cols, landscape=False, title=True, dates="date", heading=None,
                info=None, info_cols=2, after=None, sums=True, group=None, extra_views=(), numbered=False,
                signatures=None, caption_extra=(), memo_after=None, header="HeaderSection",
                footer_bitmaps=(), signature_bitmap=False, fs=FS, group_expr=None):
    views = [(view, conn)] + list(extra_views)
    p = Page(name, landscape=landscape, views=views, footer_bitmaps=footer_bitmaps, header=header)
    p.begin()
    p.header_band()
    p.caption_band(title=title, dates=dates, heading=heading, extra=caption_extra)
    if info:
        p.info_band("InfoBand", info, columns=info_cols)
    p.table(view, cols, sums=sums, group=group, group_expr=group_expr, numbered=numbered, fs=fs)
    if after:
        after(p)
    if memo_after:
        p.memo_band("AnnotationBand", memo_after, height=0.6)
    if signatures:
        p.signatures(signatures, bitmap=signature_bitmap)
    write(name, p.end())


def simple_reports():
    list_report("VATReport", "VATDataView", "VATRvDSC", [
        C("Index", "Rb.", 0.4, "i"), C("Group", "Grupa", 1.4), C("Description", "Opis", 3.6),
        C("Value", "Vrednost (bez PDV-a)", 1.1, "m"), C("VAT", "PDV", 1.0, "m")],
        dates="period", sums=False, heading="PORESKA PRIJAVA PDV (PPPDV)",
        signatures=["Odgovorno lice", "M.P."])

    # In the order of the KIR table, with its two calculated totals at the end.
    kir = [C("regdate", "Datum knjiž.", 0.66, "d"), C("document", "Dokument", 0.75),
           C("documentdate", "Datum dok.", 0.66, "d"), C("partnername", "Partner", 0.95), C("code", "PIB", 0.6),
           C("Total", "Ukupno sa PDV", 0.8, "n"), C("NoTaxWithPriv", "Osl. promet sa pravom na odb.", 0.8, "n"),
           C("NoTaxNoPriv", "Osl. promet bez prava na odb.", 0.8, "n"),
           C("InoWithPriv", "Izvoz sa pravom na odb.", 0.8, "n"), C("InoNoPriv", "Izvoz bez prava na odb.", 0.8, "n"),
           C("Base18", "Osnovica po opštoj stopi", 0.8, "n"), C("VAT18", "Iznos PDV po opštoj stopi", 0.8, "n"),
           C("Base8", "Osnovica po posebnoj stopi", 0.8, "n"), C("VAT8", "Iznos PDV po posebnoj stopi", 0.8, "n"),
           C("TotalVATWithPriv", "Ukup. promet sa pravom na odb.", 0.8, "n"),
           C("TotalVAT", "Ukupan promet", 0.8, "n")]
    list_report("KIRReport", "KIRDataView", "KIRRvDSC", kir, landscape=True, title=False, dates="period",
                heading="KNJIGA IZDATIH RAČUNA (KIR)", group="ExtraType", numbered=True, fs=6)
    # In the order of the KPR grid; the import and farmer columns feed the POPDV (input) summary.
    kpr = [C("regdate", "Datum knjiž.", 0.66, "d"), C("document", "Dokument", 0.7),
           C("documentissuedate", "Datum dok.", 0.66, "d"), C("partnername", "Partner", 0.85), C("code", "PIB", 0.6),
           C("Total", "Ukupno sa PDV", 0.8, "n"), C("NoTax", "Osl. nab. i nab. od lica koje nije PDV obv.", 0.8, "n"),
           C("ImpWithoutTax", "Uvoz osl. PDV", 0.8, "n"),
           C("BaseWithPriv", "Naknada bez PDV (sa pravom na odb.)", 0.8, "n"),
           C("BaseWithoutPriv", "Naknada bez PDV (bez prava na odb.)", 0.8, "n"),
           C("TotalVAT", "Ukupan PDV", 0.8, "n"),
           C("VATWithPriv", "PDV sa pravom na odb.", 0.8, "n"), C("VATWithoutPriv", "PDV bez prava na odb.", 0.8, "n"),
           C("ImpWithTax", "Vred. bez PDV (Uvoz)", 0.8, "n"), C("ImpWithTaxVAT", "PDV (Uvoz)", 0.8, "n"),
           C("FarTotal", "Vred. bez PDV (Poljop.)", 0.8, "n"), C("FarVAT", "PDV (Poljop.)", 0.8, "n")]
    list_report("KPRReport", "KPRDataView", "KPRRvDSC", kpr, landscape=True, title=False, dates="period",
                heading="KNJIGA PRIMLJENIH RAČUNA (KPR)", group="ExtraType", numbered=True, fs=6)
    list_report("POPDVIReport", "POPDVIDataView", "POPDVIRvDSC", [
        C("ExtraType", "Tip evidencije", 2.0), C("NoTaxWithPriv", "Osl. promet sa pravom na odb.", 1, "n"),
        C("NoTaxNoPriv", "Osl. promet bez prava na odb.", 1, "n"), C("Base18", "Osnovica po opštoj stopi", 1, "n"),
        C("VAT18", "Iznos PDV po opštoj stopi", 1, "n"), C("Base8", "Osnovica po posebnoj stopi", 1, "n"),
        C("VAT8", "Iznos PDV po posebnoj stopi", 1, "n")], title=False, dates="period",
        heading="PREGLED OBRAČUNATOG PDV (POPDV - izlaz)")
    list_report("POPDVPReport", "POPDVPDataView", "POPDVPRvDSC", [
        C("ExtraType", "Tip evidencije", 2.0), C("ImpBase", "Vred. bez PDV (Uvoz)", 1, "n"),
        C("ImpVAT", "PDV (Uvoz)", 1, "n"), C("FarBase", "Vred. bez PDV (Poljop.)", 1, "n"),
        C("FarVAT", "PDV (Poljop.)", 1, "n"), C("OtherBase", "Vred. bez PDV (osim uvoza i polj.)", 1, "n"),
        C("OtherVAT", "PDV (osim uvoza i polj.)", 1, "n")], title=False, dates="period",
        heading="PREGLED PRETHODNOG PDV (POPDV - ulaz)")
    list_report("VATIntenalCalculationReport", "VATItemDataView", "VATItemRvDSC", [
        C("vatdate", "Datum", 0.8, "d"), C("description", "Opis", 2.9), C("vattype", "Posebno", 0.6, "c"),
        C("vatrate", "Stopa", 0.6, "r"), C("value", "Vrednost (bez PDV-a)", 1.1, "n"), C("vat", "PDV", 1.0, "n")],
        signatures=["Sastavio", "Odobrio"])

    # Cash book: statement header and items.
    bank_views = [("BankStatementItemDataView", "BankStatementItemRvDSC")]
    cash_items = [C("casherrandnumber", "Nalog", 0.55, "i"), C("description", "Opis", 2.4),
                  C("partnername", "Partner", 1.8), C("documentname", "Dokument", 0.9),
                  C("credit", "Ulaz", 0.9, "n"), C("debit", "Izlaz", 0.9, "n")]

    def cash_book_tail(p):
        p.info_band("BalanceBand", [("Prethodno stanje:", "Param.CashPrevTotalPar"),
                                    ("Novo stanje:", "Param.CashTotalPar"),
                                    ("Slovima:", "Param.CashValueStrPar")], columns=1, label_w=1.5)
    list_report("BankCashBookReport", "BankStatementItemDataView", "BankStatementItemRvDSC", cash_items,
                extra_views=[("BankStatementDataView", "BankStatementRvDSC")],
                info=[("Račun:", "BankStatementDataView.BankAccount"), ("Broj:", "BankStatementDataView.number"),
                      ("Moneta:", "BankStatementDataView.currency"), ("Datum:", "BankStatementDataView.statementdate")],
                after=cash_book_tail, signatures=["Blagajnik", "Kontrolisao"])
    errand_items = [C("description", "Opis", 3.0), C("partnername", "Partner", 2.2), C("documentname", "Dokument", 1.0),
                    C("credit", "Uplata", 0.9, "n"), C("debit", "Isplata", 0.9, "n")]

    def words(p):
        p.info_band("WordsBand", [("Slovima:", "Param.CashValueStrPar")], columns=1, label_w=1.0)
    list_report("BankCashErrandReport", "BankStatementItemDataView", "BankStatementItemRvDSC", errand_items,
                extra_views=[("BankStatementDataView", "BankStatementRvDSC")],
                info=[("Račun:", "BankStatementDataView.BankAccount"), ("Broj izvoda:", "BankStatementDataView.number"),
                      ("Moneta:", "BankStatementDataView.currency"), ("Datum:", "BankStatementDataView.statementdate")],
                after=words, signatures=["Blagajnik", "Primio / Uplatio", "Odobrio"])

    def quittance(name, partner_caption):
        p = Page(name, views=[("BankStatementItemDataView", "BankStatementItemRvDSC"),
                              ("BankStatementDataView", "BankStatementRvDSC")])
        p.begin()
        p.header_band()
        p.caption_band(dates="date")
        rows = [("Iznos:", "Param.CashDebitCreditPar"), ("Slovima:", "Param.CashValueStrPar")]
        if partner_caption:
            rows.insert(0, ("", "Param.CashPartnerCaptionPar & ' ' & BankStatementItemDataView.partnername"))
        else:
            rows.insert(0, ("Partner:", "BankStatementItemDataView.partnername"))
        rows.append(("Svrha:", "BankStatementItemDataView.description"))
        rows.append(("Blagajna:", "BankStatementDataView.BankAccount"))
        p.info_band("QuittanceBand", rows, columns=1, label_w=1.2, size=9)
        if name == "BankCashQuittanceAndReportReport":
            p.table("BankStatementItemDataView", errand_items, prefix="Report")
        p.signatures(["Blagajnik", "Primio / Uplatio"])
        write(name, p.end())
    quittance("BankCashQuittanceReport", True)
    quittance("BankCashQuittanceAndReportReport", False)

    # CRM
    def crm(name, with_products):
        views = [("CRMCustomerActivityDataView", "CRMCustomerActivityRvDSC")]
        if with_products:
            views.append(("CRMOpportunityDataView", "CRMOpportunityRvDSC"))
        p = Page(name, views=views)
        p.begin()
        p.header_band()
        p.caption_band()
        v = "CRMCustomerActivityDataView."
        p.info_band("ActivityBand", [("Partner:", v + "partnername"), ("Kontakt:", v + "contactname"),
                                     ("Vrsta:", v + "activitytype"), ("Vreme:", v + "activitydatetime"),
                                     ("Otvoreno:", v + "openingdate"), ("Zatvoreno:", v + "closingdate"),
                                     ("Korisnik:", v + "username"), ("Komentar:", v + "comment"),
                                     ("Prilika:", v + "opportunitynumber & ' ' & " + v + "opportunityname"),
                                     ("Povezano sa:", v + "linkedto")])
        p.info_band("SubjectBand", [("Predmet:", v + "subject")], columns=1, label_w=1.3)
        p.memo_band("NoteBand", v + "note", height=1.2)
        if with_products:
            # The opportunity of the activity (one row per opportunity the caller passes).
            p.table("CRMOpportunityDataView", [C("number", "Broj", 0.8), C("name", "Prilika", 1.8),
                                               C("opportunitytype", "Vrsta", 1.0), C("status", "Status", 0.9),
                                               C("source", "Izvor", 0.9), C("possibility", "Verovatnoća %", 0.7, "i"),
                                               C("concurents", "Konkurencija", 1.5)], band="OpportunityDataBand",
                    prefix="Opportunity", sums=False)
        write(name, p.end())
    crm("CRMCustomerActivityReport", False)
    crm("CRMOpportunityReport", True)

    kep_cols = [C("RegisterDate", "Datum knjiženja", 0.85, "d"), C("Description", "Opis", 3.2),
                C("Debit", "Zaduženje", 0.95, "n"), C("Credit", "Razduženje", 0.95, "n"),
                C("Balance", "Stanje", 0.95, "m"), C("PayValue", "Iznos uplate", 0.95, "n")]
    for n in ("KEPUReport", "KEPReport"):
        list_report(n, "KEPUDataView", "KEPURvDSC", kep_cols, numbered=True,
                    caption_extra=[("KEPUCaptionDataText", "expr", "Param.KEPUCaptionPar", 8, False)])
    pk_left = [C("RegisterDate", "Datum knjiženja", 0.8, "d"), C("Description", "Opis", 2.6)] + \
        [C(f, l, 0.75, "n") for f, l in [("pk4a", "4a"), ("pk4b", "4b"), ("pk5", "5"), ("pk6a", "6a"), ("pk6b", "6b"),
                                          ("pk7", "7"), ("pk8", "8"), ("pk9", "9"), ("pk10", "10")]]
    pk_right = [C("RegisterDate", "Datum knjiženja", 0.8, "d")] + \
        [C(f, l, 0.72, "n") for f, l in [("pk11", "11"), ("pk12", "12"), ("pk13", "13"), ("pk14", "14"),
                                          ("pk15", "15"), ("pk16", "16"), ("pk17", "17"), ("pk18", "18"),
                                          ("pk19", "19"), ("pk20", "20"), ("pk21a", "21a"), ("pk21b", "21b")]]
    list_report("PK1LeftReport", "PKDataView", "PKRvDSC", pk_left, landscape=True, dates=None, numbered=True,
                heading="Obrazac PK-1 - prihodi (leva strana)", fs=6.5)
    list_report("PK1RightReport", "PKDataView", "PKRvDSC", pk_right, landscape=True, dates=None, numbered=True,
                heading="Obrazac PK-1 - rashodi (desna strana)", fs=6.5)

    # The columns of the wizard's list; the partner's city and phone head each partner's group.
    unpaid = [C("DocumentDescription", "Dokument", 1.2), C("DocumentDate", "Datum", 0.72, "d"),
              C("ValuteDate", "Valuta", 0.72, "d"), C("DaysOutValute", "Dana van valute", 0.5, "i"),
              C("DocumentCurrency", "Mon.", 0.4, "c"), C("DocumentValue", "Vrednost", 0.95, "n"),
              C("Paid", "Plaćeno", 0.95, "n"), C("Rest", "Ostatak", 0.95, "n"),
              C("ResponsiblePerson", "Odgovorno lice", 0.9), C("DocumentComment", "Komentar", 1.1)]
    list_report("UnpaidReport", "UnpaidDataView", "UnpaidRvDSC", unpaid, dates="asof", group="Partner",
                group_expr="Partner & ', ' & PartnerCity & '  ' & PartnerPhone",
                caption_extra=[("StatusDataText", "expr", "Param.UnpaidPartnerStatusPar & ' ' & Param.UnpaidBenefitPar", 8, False)],
                memo_after="Param.UnpaidAnnotationPar")

    # The warning letter: a letter to one partner, the list of his open documents and the footer.
    p = Page("UnpaidWarningLibelReport", views=[("UnpaidDataView", "UnpaidRvDSC")])
    p.begin()
    p.header_band()
    p.info_band("AddressBand", [("", "Param.UnpaidPartnerStatusPar"), ("", "UnpaidDataView.Partner"),
                                ("", "UnpaidDataView.PartnerAddress"),
                                ("", "UnpaidDataView.PartnerZip & ' ' & UnpaidDataView.PartnerCity"),
                                ("", "'PIB: ' & UnpaidDataView.PartnerCode")], columns=1, size=9)
    p.caption_band(heading="OPOMENA", dates="asof")
    p.memo_band("IntroBand", "'Prema našoj evidenciji, na dan ' & Param.DatePar & ' u " +
                "korist ' & Param.UnpaidBenefitPar & ' stoje otvorene sledeće stavke:'", height=0.35, size=9)
    p.table("UnpaidDataView", [c for c in unpaid if c[0] not in ("DocumentComment", "ResponsiblePerson")])
    p.memo_band("AnnotationBand", "Param.UnpaidAnnotationPar", height=0.8, size=9)
    p.signatures(["", "Odgovorno lice"])
    write("UnpaidWarningLibelReport", p.end())

    list_report("UnrelatedReport", "UnrelatedDataView", "UnrelatedRvDSC", [
        C("StatementNumber", "Plaćanje br.", 0.9), C("StatementCurrency", "Moneta", 0.5, "c"),
        C("Partner", "Partner", 1.8), C("PartnerCity", "Grad", 0.9), C("StatementDate", "Datum", 0.75, "d"),
        C("StatementDescription", "Opis", 1.3), C("StatementDebit", "Duguje", 0.9, "n"),
        C("StatementCredit", "Potražuje", 0.9, "n")],
        dates="asof", memo_after="Param.UnpaidAnnotationPar")
    list_report("PartnerCardReport", "PartnerCardDataView", "PartnerCardRvDSC", [
        C("DocDescription", "Opis", 1.4), C("DocComment", "Komentar", 1.3), C("DocDate", "Datum", 0.75, "d"),
        C("DocValuteDate", "Datum valute", 0.75, "d"), C("PartDebit", "Duguje", 0.95, "n"),
        C("PartCredit", "Potražuje", 0.95, "n"), C("PartBalance", "Saldo", 0.95, "m")],
        dates="date", group="Partner", numbered=True)
    # Every column of the interest list: the legal, monthly and annual reckonings side by side.
    list_report("InterestListReport", "InterestListDataView", "InterestListRvDSC", [
        C("DocumentDescription", "Dokument", 0.95), C("DocumentDate", "Datum", 0.62, "d"),
        C("ValuteDate", "Valuta", 0.62, "d"), C("DocumentValue", "Vrednost/Plaćeno", 0.72, "m"),
        C("InterestDays", "Dana", 0.35, "i"), C("RestLegal", "Ostatak zakonski", 0.72, "m"),
        C("InterestLegalValue", "Zakonska kamata", 0.72, "n"), C("RestMonthly", "Ostatak mesečni", 0.72, "m"),
        C("InterestMonthlyRate", "Mes. stopa", 0.45, "r"), C("InterestMonthlyValue", "Mesečna kamata", 0.72, "n"),
        C("RestAnnual", "Ostatak godišnji", 0.72, "m"), C("InterestAnnualRate", "God. stopa", 0.45, "r"),
        C("InterestAnnualValue", "Godišnja kamata", 0.72, "n")], dates="asof", group="Partner", fs=6,
        memo_after="Param.InterestListAnnotationPar")

    # Compensation statement: our claims on the left, the partner's on the right.
    p = Page("PartnerCompensationReport", views=[("PartnerCompensationDataView", "PartnerCompensationRvDSC")])
    p.begin()
    p.header_band()
    p.caption_band(heading="IZJAVA O KOMPENZACIJI", dates="asof")
    p.info_band("PartnerBand", partner_rows(), columns=2)
    # Both sides with value, paid and rest, as the wizard's list shows them.
    p.table("PartnerCompensationDataView", [
        C("DocumentDescription", "Naša potraživanja", 0.95), C("DocumentDate", "Datum", 0.62, "d"),
        C("DocumentValue", "Vrednost", 0.72, "n"), C("Paid", "Plaćeno", 0.72, "n"), C("Rest", "Ostatak", 0.72, "n"),
        C("DocumentDescription2", "Vaša potraživanja", 0.95), C("DocumentDate2", "Datum", 0.62, "d"),
        C("DocumentValue2", "Vrednost", 0.72, "n"), C("Paid2", "Plaćeno", 0.72, "n"),
        C("Rest2", "Ostatak", 0.72, "n")], fs=6.5)
    p.memo_band("AnnotationBand", "Param.UnpaidAnnotationPar", height=0.6)
    p.signatures(["Za " + "poverioca", "M.P.", "Za dužnika"])
    write("PartnerCompensationReport", p.end())

    list_report("CompensationSuggestReport", "PartnersSummaryDataView", "PartnersSummaryRvDSC", [
        C("Partner", "Partner", 2.0), C("PartnerCreditDebt", "Kupac dug", 0.8, "n"),
        C("PartnerCreditPayment", "Kupac plaćeno", 0.8, "n"), C("PartnerCreditBalance", "Kupac saldo", 0.8, "n"),
        C("PartnerCreditBalanceDelay", "Kupac kašnjenje", 0.8, "n"), C("PartnerDebitDebt", "Dobavljač dug", 0.8, "n"),
        C("PartnerDebitPayment", "Dobavljač plaćeno", 0.8, "n"), C("PartnerDebitBalance", "Dobavljač saldo", 0.8, "n"),
        C("PartnerDebitBalanceDelay", "Dobavljač kašnjenje", 0.8, "n"), C("PartnerBalance", "Saldo", 0.8, "n"),
        C("PartnerBalanceDelay", "Sa kašnjenjem", 0.8, "n"), C("PartnerCompensation", "Kompenzacija", 0.85, "n"),
        C("PartnerCreditNetBalance", "Kupac neto saldo", 0.8, "n"),
        C("PartnerCreditNetBalanceDelay", "Kupac neto kašnjenje", 0.8, "n")],
        landscape=True, dates="asof", memo_after="Param.UnpaidAnnotationPar", fs=6)


# ---- payment orders ----------------------------------------------------------------------------

def payment_orders():
    """One payment order per row of the orders; the A4 layout fits three orders on a page."""
    for name, per_page_h in (("SalaryPaymentErrandsReport", 3.55), ("SalaryPaymentErrands2Report", 5.2)):
        p = Page(name, views=[("SalaryPaymentErrandsDataView", "SalaryPaymentErrandsRvDSC"),
                              ("SalaryDataView", "SalaryRvDSC")])
        p.begin()
        x = p.x
        v = "SalaryPaymentErrandsDataView."
        x.open("databand", name="PaymentErrandDataBand", dataview="SalaryPaymentErrandsDataView", height=per_page_h)
        x.el("rectangle", name="PaymentErrandRectangle", left=0.0, top=0.05, width=p.width, height=per_page_h - 0.2,
             linewidth=0.75)
        x.el("text", name="PaymentErrandCaptionText", left=0.1, top=0.1, width=p.width - 0.2, height=0.22,
             size=10, bold=True, justify="right", text="NALOG ZA PRENOS")
        half = p.width / 2 - 0.15
        rows_l = [("Dužnik (nalogodavac)", v + "company"), ("Svrha plaćanja", v + "description"),
                  ("Primalac (poverilac)", v + "recipient & ', ' & " + v + "recipientaddress & ' ' & " + v + "recipientcity")]
        rows_r = [("Šifra plaćanja", v + "paycode"), ("Valuta", v + "currency"), ("Iznos", v + "value"),
                  ("Račun dužnika", v + "companybankaccount"), ("Model i poziv na broj (zaduženje)", "''"),
                  ("Račun poverioca", v + "recipientbankaccount"),
                  ("Model i poziv na broj (odobrenje)", v + "recipientmodel & ' ' & " + v + "recipientcode")]
        y = 0.4
        for i, (lab, val) in enumerate(rows_l):
            x.el("text", name="LeftCaptionText%d" % (i + 1), left=0.15, top=round(y, 3), width=round(half, 3),
                 size=6.5, text=lab)
            x.el("rectangle", name="LeftRectangle%d" % (i + 1), left=0.15, top=round(y + 0.14, 3), width=round(half, 3),
                 height=0.5, linewidth=0.5)
            x.el("datamemo", name="LeftDataMemo%d" % (i + 1), left=0.2, top=round(y + 0.17, 3),
                 width=round(half - 0.1, 3), height=0.45, size=8, datafield=val)
            y += 0.75 if per_page_h < 4 else 1.1
        y = 0.4
        for i, (lab, val) in enumerate(rows_r):
            x.el("text", name="RightCaptionText%d" % (i + 1), left=round(half + 0.3, 3), top=round(y, 3),
                 width=round(half, 3), size=6.5, text=lab)
            fmt = MONEY if lab == "Iznos" else None
            x.el("datatext", name="RightDataText%d" % (i + 1), left=round(half + 0.3, 3), top=round(y + 0.13, 3),
                 width=round(half, 3), size=8.5, bold=lab == "Iznos", format=fmt, datafield=val)
            x.el("hline", name="RightHLine%d" % (i + 1), left=round(half + 0.3, 3), top=round(y + 0.32, 3),
                 width=round(half, 3), linewidth=0.5)
            y += 0.37 if per_page_h < 4 else 0.6
        x.el("datatext", name="PaymentDateDataText", left=0.15, top=round(per_page_h - 0.45, 3), width=3.0,
             size=7.5, datafield="'Datum prijema: ' & Param.DatePar")
        x.el("text", name="StampText", left=round(p.width - 2.4, 3), top=round(per_page_h - 0.45, 3), width=2.2,
             size=7.5, justify="center", text="M.P.  potpis nalogodavca")
        x.close("databand")
        write(name, p.end())


# ---- document prints ---------------------------------------------------------------------------

DOC = "DocumentDataView"
ITEM = "DocumentItemDataView"


def doc_header_band(p, partner=True, phone=False, fax=False, contact=False, description=False, extra_left=(),
                    partner_title="Kupac:"):
    """Document data on the left, partner on the right."""
    x = p.x
    left_rows = [("Broj:", DOC + ".number"), ("Mesto izdavanja:", "Param.IssuePlacePar"),
                 ("Datum:", "Param.DatePar")] + list(extra_left)
    right_rows = partner_rows(phone, fax, contact, description) if partner else []
    n = max(len(left_rows), len(right_rows) + 1)
    lh = 0.17
    h = round(n * lh + 0.2, 3)
    x.open("band", name="DocumentHeaderBand", height=h)
    half = p.width / 2
    for i, (lab, val) in enumerate(left_rows):
        y = round(0.05 + i * lh, 3)
        if lab is None:
            x.el("datatext", name="DocumentInfoLabel%d" % (i + 1), left=0.0, top=y, width=1.85, size=8, bold=True,
                 datafield=val[0])
            x.el("datatext", name="DocumentInfoDataText%d" % (i + 1), left=1.9, top=y, width=round(half - 2.0, 3),
                 size=8, datafield=val[1])
            continue
        x.el("text", name="DocumentInfoLabel%d" % (i + 1), left=0.0, top=y, width=1.85, size=8, bold=True, text=lab)
        x.el("datatext", name="DocumentInfoDataText%d" % (i + 1), left=1.9, top=y, width=round(half - 2.0, 3),
             size=8, datafield=val)
    if partner:
        x.el("rectangle", name="PartnerRectangle", left=round(half, 3), top=0.02, width=round(half, 3),
             height=round(h - 0.06, 3), linewidth=0.5)
        x.el("text", name="PartnerTitleText", left=round(half + 0.08, 3), top=0.05, width=1.5, size=8, bold=True,
             text=partner_title)
        for i, (lab, val) in enumerate(right_rows):
            y = round(0.05 + (i + 1) * lh, 3)
            x.el("text", name="PartnerLabel%d" % (i + 1), left=round(half + 0.08, 3), top=y, width=1.0, size=8,
                 text=lab)
            x.el("datatext", name="PartnerDataText%d" % (i + 1), left=round(half + 1.1, 3), top=y,
                 width=round(half - 1.2, 3), size=8, bold=i == 0, datafield=val)
    x.close("band")


def doc_title_band(p, title_expr="Param.TitlePar"):
    x = p.x
    x.open("band", name="MainCaptionBand", height=0.42)
    x.el("datatext", name="TitleDataText", left=0.0, top=0.06, width=p.width, height=0.24, size=12, bold=True,
         justify="center", datafield=title_expr)
    x.close("band")


def doc_footer(p, signature=True, labels=("Fakturisao", "Primio")):
    p.memo_band("DescriptionBand", DOC + ".description", height=0.4)
    p.signatures(list(labels), bitmap=signature)


# Item columns of the issued documents. The offsets of the column rule (-0.65, +1.25) are built
# into these widths: ItemValue + TaxValue + TaxInCurr free 1.9 when hidden, ProductName takes 1.25.
def cols_at(table):
    """(name, caption, width, field, kind) rows laid side by side from the left edge."""
    out, x = [], 0.0
    for n, cap, w, f, kind in table:
        out.append((n, cap, round(x, 3), w, f, kind))
        x += w
    return out


# Issued documents. The offsets of the column rule (-0.65, +1.25) are built into these widths:
# ItemValue + TaxValue + TaxInCurr free 1.9 when hidden, of which ProductName takes 1.25 and the
# total moves left by the rest.
OUTPUT_COLS = cols_at([
    ("ProductCode", "Šifra", 0.7, "ProductCode", "t"),
    ("ProductName", "Naziv", 1.75, "productname", "t"),
    ("ProductUnit", "JM", 0.4, "ProductUnitName", "c"),
    ("Quantity", "Količina", 0.65, "quantity", "q"),
    ("Price", "Cena", 0.8, "price", "m"),
    ("Rebate", "Rabat %", 0.45, "rebate", "r"),
    ("ItemValue", "Vrednost bez PDV", 0.9, "itemvalue", "n"),
    ("TaxValue", "PDV %", 0.35, "taxvalue", "r"),
    ("TaxInCurr", "Iznos PDV", 0.65, "ItemTaxValue", "n"),
    ("ItemTotal", "Vrednost sa PDV", 0.95, "ItemTotal", "n"),
])

NO_PRICE_COLS = cols_at([
    ("ProductCode", "Šifra", 0.9, "ProductCode", "t"),
    ("ProductName", "Naziv", 4.5, "productname", "t"),
    ("ProductUnit", "JM", 0.7, "ProductUnitName", "c"),
    ("Quantity", "Količina", 1.2, "quantity", "q"),
])


def doc_columns(p, view, cols, band="DocumentItemDataBand", group=None, group_label=None, sum_cols=None,
                row_h=0.3, caption_h=0.34, fs=FS, serials=False):
    """Caption, data and sum components named by column as the column rule finds them. With
    serials the item's ProductBuffer (its serial numbers, one a line) prints under the name in a
    memo of no height of its own that grows with its lines."""
    x = p.x
    x.open("band", name="ItemCaptionBand", height=caption_h + 0.05, controller=band, print_="bodyheader",
           occurrence="first newpage")
    x.el("hline", name="ItemCaptionTopHLine", left=0.0, top=0.01, width=p.width, linewidth=0.75)
    for n, cap, left, w, f, kind in cols:
        x.el("memo", name=n + "Text", left=round(left + 0.03, 3), top=0.03, width=round(w - 0.06, 3),
             height=round(caption_h - 0.02, 3), size=CAP_FS, bold=True,
             justify="left" if kind == "t" else "center", text=cap)
    x.el("hline", name="ItemCaptionBottomHLine", left=0.0, top=caption_h + 0.03, width=p.width, linewidth=0.75)
    x.close("band")
    if group:
        x.open("band", name="ItemGroupHeaderBand", height=0.22, controller=band, print_="groupheader", groupkey=group)
        x.el("datatext", name="ItemGroupDataText", left=0.0, top=0.03, width=p.width, size=8, bold=True,
             dataview=view, datafield=(("'" + group_label + " ' & ") if group_label else "") + group)
        x.close("band")
    summed = [c for c in cols if c[5] == "n"] if sum_cols is None else [c for c in cols if c[0] in sum_cols]
    x.open("databand", name=band, dataview=view, height=row_h)
    # Running sums go through project variables, so the sum fields are plain data texts that the
    # column rule can hide like any other.
    for n, cap, left, w, f, kind in summed:
        x.el("calcop", name=n + "CalcOp", dataview=view, datafield=f)
        x.el("calctotal", name=n + "CalcTotal", controller=band, calcvar=n + "CalcOp", dest="Sum" + n + "Var")
    for n, cap, left, w, f, kind in cols:
        if n == "ProductName":
            x.el("datamemo", name=n + "DataMemo", left=round(left + 0.03, 3), top=0.02, width=round(w - 0.06, 3),
                 height=0.26, size=fs, dataview=view, datafield=f)
            if serials:
                x.el("datamemo", name="ProductBufferDataMemo", left=round(left + 0.03, 3), top=0.28,
                     width=round(w - 0.06, 3), height=0.0, size=fs - 0.5, dataview=view, datafield="ProductBuffer",
                     cangrow=True)
        else:
            x.el("datatext", name=n + "DataText", left=round(left + 0.03, 3), top=0.02, width=round(w - 0.06, 3),
                 size=fs, justify=justify_of(kind), dataview=view, datafield=f, format=fmt_of(kind))
    x.close("databand")
    x.open("band", name="ItemSumBand", height=0.3, controller=band, print_="bodyfooter")
    x.el("hline", name="ItemSumHLine", left=0.0, top=0.02, width=p.width, linewidth=0.75)
    if summed:
        first = min(c[2] for c in summed)
        # Where the layout has a "Sum" column the label belongs to it, so it goes when the column
        # rule hides that column (and the other sums with it).
        label = "SumText1" if any(c[0] == "Sum" for c in cols) else "ItemSumLabelText"
        x.el("text", name=label, left=0.0, top=0.07, width=round(min(first, 2.4) - 0.1, 3), size=8,
             bold=True, text="Ukupno:")
    for n, cap, left, w, f, kind in summed:
        x.el("datatext", name="Sum" + n + "DataText", left=round(left + 0.03, 3), top=0.07, width=round(w - 0.06, 3),
             size=7 if fs >= 7.5 else 6, bold=True, justify="right", datafield="PIVar.Sum" + n + "Var", format=MONEY)
    x.close("band")


def vat_block(p, calculated=True, doc_type=False, left=0.0):
    """VAT recapitulation by rate, with the calculated (input-side) block beside it when asked."""
    x = p.x
    v = "DocumentVATDataView"
    band = "VATDetailDataBand"
    cols = [("VATRateDataText", "rate", 0.55, RATE, "VATText1", "Stopa %"),
            ("VATBaseDataText", "base", 0.95, MONEY, "VATText2", "Osnovica"),
            ("VATValueDataText", "vatvalue", 0.9, MONEY, "VATText3", "PDV"),
            ("VATTotalDataText", "total", 0.95, MONEY, "VATText4", "Ukupno")]
    calc = [("VATCalculatedBaseDataText", "calculatedbase", 0.95, "VATText9", "Obr. osnovica"),
            ("VATCalculatedValueDataText", "calculatedvatvalue", 0.9, "VATText10", "Obr. PDV"),
            ("VATCalculatedTotalDataText", "calculatedtotal", 0.95, "VATText11", "Obr. ukupno")]
    x.open("band", name="VATCaptionDetailBand", height=0.42, controller=band, print_="bodyheader")
    x.el("text", name="VATCaptionText", left=left, top=0.02, width=3.35, size=8, bold=True, text="Rekapitulacija PDV-a")
    x.el("hline", name="VATHLine1", left=left, top=0.2, width=3.35, linewidth=0.5)
    cx = left
    for i, (dn, f, w, fmt, tn, cap) in enumerate(cols):
        x.el("text", name=tn, left=round(cx + 0.03, 3), top=0.23, width=round(w - 0.06, 3), size=CAP_FS, bold=True,
             justify="center", text=cap)
        x.el("vline", name="VATVLine%d" % (i + 1), left=round(cx, 3), top=0.2, height=0.22, linewidth=0.5)
        cx += w
    x.el("vline", name="VATVLine5", left=round(cx, 3), top=0.2, height=0.22, linewidth=0.5)
    x.el("hline", name="VATHLine2", left=left, top=0.41, width=3.35, linewidth=0.5)
    if calculated:
        cx2 = left + 3.6
        x.el("text", name="VATText12", left=round(cx2, 3), top=0.02, width=2.8, size=8, bold=True,
             text="Obračunati PDV")
        x.el("hline", name="VATHLine6", left=round(cx2, 3), top=0.2, width=2.8, linewidth=0.5)
        for dn, f, w, tn, cap in calc:
            x.el("text", name=tn, left=round(cx2 + 0.03, 3), top=0.23, width=round(w - 0.06, 3), size=CAP_FS, bold=True,
                 justify="center", text=cap)
            cx2 += w
        x.el("hline", name="VATHLine7", left=round(left + 3.6, 3), top=0.41, width=2.8, linewidth=0.5)
    x.close("band")
    x.open("databand", name=band, dataview=v, height=0.18)
    for f in ("base", "vatvalue", "total") + (("calculatedbase", "calculatedvatvalue", "calculatedtotal") if calculated else ()):
        x.el("calcop", name="VAT%sCalcOp" % f, dataview=v, datafield=f)
        x.el("calctotal", name="VAT%sCalcTotal" % f, controller=band, calcvar="VAT%sCalcOp" % f, dest="VAT%sVar" % f)
    cx = left
    for dn, f, w, fmt, tn, cap in cols:
        x.el("datatext", name=dn, left=round(cx + 0.03, 3), top=0.01, width=round(w - 0.08, 3), size=FS,
             justify="right", dataview=v, datafield=f, format=fmt)
        cx += w
    if calculated:
        cx2 = left + 3.6
        for dn, f, w, tn, cap in calc:
            x.el("datatext", name=dn, left=round(cx2 + 0.03, 3), top=0.01, width=round(w - 0.08, 3), size=FS,
                 justify="right", dataview=v, datafield=f, format=MONEY)
            cx2 += w
    x.close("databand")
    x.open("band", name="VATSumDetailBand", height=0.5 if doc_type else 0.3, controller=band, print_="bodyfooter")
    x.el("hline", name="VATHLine3", left=left, top=0.02, width=3.35, linewidth=0.5)
    x.el("text", name="VATSumText", left=round(left + 0.03, 3), top=0.06, width=0.5, size=FS, bold=True, text="Svega:")
    cx = left + 0.55
    for dn, f, w in (("SumVATBaseDataText", "base", 0.95), ("SumVATValueDataText", "vatvalue", 0.9),
                     ("SumVATTotalDataText", "total", 0.95)):
        x.el("datatext", name=dn, left=round(cx + 0.03, 3), top=0.06, width=round(w - 0.08, 3), size=FS, bold=True,
             justify="right", datafield="PIVar.VAT%sVar" % f, format=MONEY)
        cx += w
    x.el("hline", name="VATHLine4", left=left, top=0.25, width=3.35, linewidth=0.5)
    x.el("vline", name="VATVLine6", left=round(left + 3.35, 3), top=0.0, height=0.25, linewidth=0.5)
    if calculated:
        cx2 = left + 3.6
        x.el("hline", name="VATHLine8", left=round(cx2, 3), top=0.02, width=2.8, linewidth=0.5)
        x.el("text", name="VATText13", left=round(cx2 - 0.02, 3), top=0.06, width=0.02, size=FS, text="")
        for dn, f, w in (("SumVATCalculatedBaseDataText", "calculatedbase", 0.95),
                         ("SumVATCalculatedValueDataText", "calculatedvatvalue", 0.9),
                         ("SumVATCalculatedTotalDataText", "calculatedtotal", 0.95)):
            x.el("datatext", name=dn, left=round(cx2 + 0.03, 3), top=0.06, width=round(w - 0.08, 3), size=FS,
                 bold=True, justify="right", datafield="PIVar.VAT%sVar" % f, format=MONEY)
            cx2 += w
        x.el("text", name="VATText14", left=round(left + 3.6, 3), top=0.27, width=2.8, size=6.5,
             text="Obračun po ulaznim cenama")
    x.el("hline", name="VATHLine5", left=left, top=0.27, width=0.0, linewidth=0.5)
    for i in range(5, 9):
        x.el("text", name="VATText%d" % i, left=left, top=0.27, width=0.0, size=FS, text="")
    if doc_type:
        x.el("datatext", name="VATDocumentTypeDataText", left=left, top=0.3, width=3.35, size=8, bold=True,
             datafield="Param.DocumentTypePar")
    x.close("band")


def output_totals(p, band="DocumentItemDataBand", view=ITEM):
    """Total lines of an issued document: the frame under the value column or under the total."""
    x = p.x
    x.open("band", name="TotalsBand", height=0.62)
    x.el("text", name="TotalLabelText1", left=2.7, top=0.06, width=2.0, size=8, bold=True, justify="right",
         text="Ukupno za plaćanje:")
    # The prepaid amount is printed once, beside its label: the total rule hides only the value
    # and the rest lines of a frame, so a prepaid line inside the frames would be left standing
    # under the column whose frame the rule hides.
    x.el("datatext", name="DocumentPrepaidDataText", left=2.7, top=0.24, width=2.0, size=8, justify="right",
         datafield="'Avansno plaćeno: ' & Param.DocumentPrepaidPar")
    x.el("text", name="TotalLabelText3", left=2.7, top=0.42, width=2.0, size=8, bold=True, justify="right",
         text="Preostalo za uplatu:")
    at = {c[0]: (c[2], c[3]) for c in OUTPUT_COLS}
    for n in ("ItemValue", "ItemTotal"):
        left, w = at[n]
        x.el("rectangle", name="Sum%sRectangle" % n, left=left, top=0.03, width=w, height=0.56, linewidth=0.75)
        x.el("datatext", name="Sum%sDataText2" % n, left=round(left + 0.03, 3), top=0.06, width=round(w - 0.08, 3),
             size=8, bold=True, justify="right", datafield="PIVar.Sum%sVar" % n, format=MONEY)
        x.el("datatext", name="Sum%sDataText3" % n, left=round(left + 0.03, 3), top=0.42, width=round(w - 0.08, 3),
             size=8, bold=True, justify="right", datafield="Param.DocumentPostpaidPar")
    x.close("band")


def kasa_skonto_block(p):
    x = p.x
    v = "DocumentKasaSkontoDataView"
    x.open("databand", name="KasaSkontoDataBand", dataview=v, height=0.2)
    x.el("datatext", name="KasaSkontoDataText", left=0.0, top=0.02, width=p.width, size=7.5, dataview=v, format=MONEY,
         datafield="'Kasa skonto ' & Param.DocumentKasaSkontoPercentPar & '% za plaćanje u roku od ' & "
                   "Param.DocumentKasaSkontoDaysNumberPar & ' dana, stopa PDV ' & rate & '%: osnovica ' & base & "
                   "', PDV ' & vatvalue & ', ukupno ' & total")
    x.close("databand")


FOOTERS_OUT = ("FooterOutputDocumentBitmap",)
FOOTERS_IN = ("FooterInputDocumentBitmap",)
FOOTERS_DOC = ("FooterDocumentBitmap",)


def output_document(name, cols=OUTPUT_COLS, group=None, prices=True, export=False):
    views = [(DOC, "DocumentRvDSC"), (ITEM, "DocumentItemRvDSC"), ("DocumentVATDataView", "DocumentVATRvDSC"),
             ("DocumentKasaSkontoDataView", "DocumentKasaSkontoRvDSC")]
    p = Page(name, views=views, footer_bitmaps=FOOTERS_OUT, header="HeaderPartnerSection")
    p.begin()
    p.header_band()
    doc_title_band(p)
    doc_header_band(p, phone=True, fax=True, contact=True, extra_left=[
        (None, ("Param.DateCaptionPar & ':'", "Param.ThirdDatePar")),
        (None, ("Param.SecondDateCaptionPar & ':'", "Param.SecondDatePar")),
        ("Način isporuke:", "Param.DeliveryTypePar"), ("Moneta:", "Param.CurrencyShortPar"),
        ("Vozač:", "Param.DriverNamePar")] + ([("Export:", "'Invoice / Račun za izvoz'")] if export else []))
    if export:
        # The export invoice names the goods by their foreign names (a charge's items get their own
        # names copied there before the print).
        cols = [(n, c, l, w, "ProductForeignName" if n == "ProductName" else f, k) for n, c, l, w, f, k in cols]
    doc_columns(p, ITEM, cols, group=group, group_label="Mesto u magacinu:", serials=True)
    if prices:
        output_totals(p)
    p.info_band("WeightBand", [("Neto masa:", "Param.DocumentTotalWeightPar"),
                               ("Bruto masa:", "Param.DocumentTotalGrossWeightPar"),
                               ("Akcize:", "Param.DocumentTotalExcisePar"),
                               ("U drugoj valuti:", "Param.DocumentTotalOtherCurrencyValuePar")], columns=2, size=7.5)
    vat_block(p, calculated=True, doc_type=True)
    kasa_skonto_block(p)
    p.memo_band("DescriptionBand", DOC + ".description", height=0.4)
    p.info_band("UserBand", [("Fakturisao:", "Param.UserCaptionPar")], columns=2, size=8)
    p.signatures(["Robu izdao", "Robu primio", "Odgovorno lice"], bitmap=True)
    write(name, p.end())


INPUT_COLS_L = cols_at([  # landscape received document
    ("ProductCode", "Šifra", 0.7, "ProductCode", "t"),
    ("ProductName", "Naziv", 2.0, "productname", "t"),
    ("ProductUnit", "JM", 0.35, "ProductUnitName", "c"),
    ("Quantity", "Količina", 0.7, "quantity", "q"),
    ("InputPrice", "Nab. cena", 0.8, "price", "m"),
    ("Rebate", "Rabat %", 0.5, "rebate", "r"),
    ("ItemValue", "Fakturna vr.", 0.95, "itemvalue", "n"),
    ("Costs", "Troškovi", 0.65, "cost", "m"),
    ("SupplyValue", "Nabavna vr.", 0.95, "SupplyValue", "n"),
    ("MarginValue", "Marža", 0.75, "MarginValue", "n"),
    ("SaleValue", "Prodajna vr.", 0.95, "SaleValue", "n"),
    ("Price", "Prod. cena", 0.8, "price2", "m"),
    ("Sum", "Pr. cena sa PDV", 0.95, "ItemTotal", "m"),
])


def input_portrait_cols():
    # Hiding MarginValue, SaleValue and Price frees 1.7, room for the +1.4 shift of the columns
    # before them; with every price column hidden only code, name, unit and quantity remain.
    return cols_at([
        ("ProductCode", "Šifra", 0.45, "ProductCode", "t"),
        ("ProductName", "Naziv", 0.95, "productname", "t"),
        ("ProductUnit", "JM", 0.3, "ProductUnitName", "c"),
        ("Quantity", "Količina", 0.55, "quantity", "q"),
        ("InputPrice", "Nab. cena", 0.6, "price", "m"),
        ("Rebate", "Rab. %", 0.35, "rebate", "r"),
        ("ItemValue", "Fakturna vr.", 0.7, "itemvalue", "n"),
        ("Costs", "Trošk.", 0.55, "cost", "m"),
        ("SupplyValue", "Nabavna vr.", 0.7, "SupplyValue", "n"),
        ("Sum", "Pr. cena sa PDV", 0.75, "ItemTotal", "m"),
        ("MarginValue", "Marža", 0.6, "MarginValue", "n"),
        ("SaleValue", "Prodajna vr.", 0.6, "SaleValue", "n"),
        ("Price", "Prod. cena", 0.55, "price2", "m"),
    ])


def input_document(name, landscape, cols, memo, extra_left=(), calc_vat=True, dates=("SecondDatePar", "ThirdDatePar")):
    views = [(DOC, "DocumentRvDSC"), (ITEM, "DocumentItemRvDSC"), ("DocumentVATDataView", "DocumentVATRvDSC")]
    p = Page(name, landscape=landscape, views=views, footer_bitmaps=FOOTERS_IN)
    p.begin()
    p.header_band()
    doc_title_band(p)
    # The callers pass the document, value and issue dates, in that order; the commission receipt
    # only the first and the request for proposal the first two.
    shown = [r for r in [("Datum valute:", "SecondDatePar"), ("Datum izdavanja:", "ThirdDatePar")] if r[1] in dates]
    doc_header_band(p, partner_title="Dobavljač:", extra_left=[(l, "Param." + d) for l, d in shown] + [
        ("Magacin:", DOC + ".warehousename")] + list(extra_left))
    doc_columns(p, ITEM, cols, fs=FS if landscape or len(cols) < 8 else 6.5)
    p.info_band("WeightBand", [("Ukupna masa:", "Param.DocumentTotalWeightPar")], columns=2, size=7.5)
    vat_block(p, calculated=calc_vat)
    p.memo_band("DescriptionBand", DOC + ".description", height=0.4)
    p.signatures(["Robu primio", "Kontrolisao", "Odgovorno lice"], bitmap=True)
    write(name, p.end())


IT_COLS_P = input_portrait_cols()


def internal_transfer(name, landscape):
    views = [(DOC, "DocumentRvDSC"), (ITEM, "DocumentItemRvDSC"), ("DocumentVATDataView", "DocumentVATRvDSC")]
    p = Page(name, landscape=landscape, views=views, footer_bitmaps=FOOTERS_DOC)
    p.begin()
    p.header_band()
    doc_title_band(p)
    doc_header_band(p, partner=False, extra_left=[("Iz magacina:", DOC + ".warehousename"),
                                                  ("U magacin:", DOC + ".inwarehousename")])
    if landscape:
        # The transfer's item query: SupplyValue is the selling price with VAT, ItemValueVAT the
        # purchase price with VAT and ItemTotal the value with VAT; SaleValue is computed per row.
        cols = cols_at([("ProductCode", "Šifra", 0.8, "ProductCode", "t"),
                        ("ProductName", "Naziv", 3.35, "productname", "t"),
                        ("ProductUnit", "JM", 0.45, "ProductUnitName", "c"),
                        ("Quantity", "Količina", 0.8, "quantity", "q"),
                        ("InputPrice", "Nab. cena", 0.85, "price2", "m"),
                        ("InputPriceWithVAT", "Nab. cena sa PDV", 0.9, "ItemValueVAT", "m"),
                        ("Price", "Prod. cena", 0.85, "price", "m"),
                        ("SupplyValue", "Prod. cena sa PDV", 0.9, "SupplyValue", "m"),
                        ("SaleValue", "Prodajna vr.", 1.05, "SaleValue", "n"),
                        ("Sum", "Vrednost sa PDV", 1.1, "ItemTotal", "n")])
    else:
        cols = IT_COLS_P
    doc_columns(p, ITEM, cols, fs=FS if landscape else 6.5)
    p.info_band("WeightBand", [("Ukupna masa:", "Param.DocumentTotalWeightPar")], columns=2, size=7.5)
    if landscape:
        vat_block(p, calculated=True)
    p.memo_band("DescriptionBand", DOC + ".description", height=0.4)
    p.signatures(["Robu izdao", "Robu primio"])
    write(name, p.end())


def item_list_document(name, item_view, item_conn, cols, landscape=False, partner=False, vat=False, calc=False,
                       footers=FOOTERS_OUT, signatures=("Izdao", "Primio"), group=None, group_label=None,
                       extra_left=(), after=None, partner_kw=None, totals=None, sig_bitmap=False, numbered=False,
                       header="HeaderSection"):
    views = [(DOC, "DocumentRvDSC"), (item_view, item_conn)]
    if vat:
        views.append(("DocumentVATDataView", "DocumentVATRvDSC"))
    p = Page(name, landscape=landscape, views=views, footer_bitmaps=footers, header=header)
    p.begin()
    p.header_band()
    doc_title_band(p)
    doc_header_band(p, partner=partner, extra_left=list(extra_left), **(partner_kw or {}))
    if totals:
        placed = fit(cols, p.width)
        p.table(item_view, cols, band="ItemDataBand", group=group, numbered=numbered)
    else:
        p.table(item_view, cols, band="ItemDataBand", group=group, numbered=numbered)
    if after:
        after(p)
    if vat:
        vat_block(p, calculated=calc)
    p.memo_band("DescriptionBand", DOC + ".description", height=0.4)
    if signatures:
        p.signatures(list(signatures), bitmap=sig_bitmap)
    write(name, p.end())


def document_reports():
    output_document("OutputDocumentReport")
    output_document("OutputGroupBufferDocumentReport", group="ProductBuffer")
    output_document("OutputExportDocumentReport", export=True)
    output_document("OutputNoPricesDocumentReport", cols=NO_PRICE_COLS, prices=False)
    input_document("InputDocumentReport", True, INPUT_COLS_L, memo=False)
    input_document("InputDocumentPortraitReport", False, input_portrait_cols(), memo=True)
    input_document("InputCommissionInDocumentReport", True, INPUT_COLS_L, memo=False,
                   extra_left=[("Obrazac:", "Param.FormPar")], calc_vat=False, dates=())
    input_document("InputRequestForProposalDocumentReport", False, cols_at([
        ("ProductCode", "Šifra", 1.0, "ProductCode", "t"),
        ("ProductName", "Naziv", 4.0, "productname", "t"),
        ("ProductUnit", "JM", 0.6, "ProductUnitName", "c"),
        ("Quantity", "Količina", 1.0, "quantity", "q"),
        ("InputPrice", "Cena", 1.0, "price", "m")]), memo=True, calc_vat=False, dates=("SecondDatePar",))
    internal_transfer("InternalTransferDocumentReport", True)
    internal_transfer("InternalTransferDocumentPortraitReport", False)

    item_cols = [C("ProductCode", "Šifra", 0.8), C("productname", "Naziv", 3.0), C("ProductUnitName", "JM", 0.45, "c"),
                 C("quantity", "Količina", 0.8, "q"), C("price", "Cena", 0.9, "m"), C("ItemTotal", "Vrednost", 1.0, "n")]
    item_list_document("OutputGroupDocumentReport", "GroupDocumentDataView", "GroupDocumentRvDSC", [
        C("ProductCode", "Šifra", 0.7), C("productname", "Naziv", 2.6), C("ProductUnitName", "JM", 0.4, "c"),
        C("quantity", "Količina", 0.7, "q"), C("price", "Cena", 0.8, "m"), C("itemvalue", "Bez PDV", 0.9, "n"),
        C("taxvalue", "PDV %", 0.45, "r"), C("ItemTotal", "Sa PDV", 0.9, "n")],
        group="number", group_label=None, extra_left=[("", "Param.DocumentTypePar")], sig_bitmap=True,
        signatures=("Robu izdao", "Robu primio", "Odgovorno lice"))
    item_list_document("OutputRetailReturnDocumentReport", ITEM, "DocumentItemRvDSC", item_cols, partner=False,
                       extra_left=[("Izdao:", "Param.UserCaptionPar")], sig_bitmap=True,
                       signatures=("Robu vratio", "Robu primio"), numbered=True)
    item_list_document("OutputContractDocumentReport", ITEM, "DocumentItemRvDSC", item_cols, partner=True,
                       partner_kw=dict(phone=True, fax=True, contact=True, description=True),
                       # As on the invoice: the first caption names the issue date (third), the
                       # second the due date (second).
                       extra_left=[(None, ("Param.DateCaptionPar & ':'", "Param.ThirdDatePar")),
                                   (None, ("Param.SecondDateCaptionPar & ':'", "Param.SecondDatePar")),
                                   ("Moneta:", "Param.CurrencyShortPar"), ("Sastavio:", "Param.UserCaptionPar")],
                       sig_bitmap=True, signatures=("Za prodavca", "M.P.", "Za kupca"), numbered=True)
    item_list_document("OutputCertificateDocumentReport", ITEM, "DocumentItemRvDSC", [
        C("ProductCode", "Šifra", 0.9), C("productname", "Naziv", 3.6), C("ProductUnitName", "JM", 0.5, "c"),
        C("quantity", "Količina", 1.0, "q")], partner=True,
        partner_kw=dict(phone=True, fax=True, contact=True, description=True),
        extra_left=[("Izdao:", "Param.UserCaptionPar")], sig_bitmap=True, numbered=True,
        signatures=("Robu izdao", "Robu primio"))
    # The warranty items carry the product's code, bar code and unit, its serial number and the
    # warranty text of its details (free text such as "24 meseca", so not a number).
    warranty_cols = [C("ProductCode", "Šifra", 0.7), C("ProductBarcode", "Bar kod", 1.0), C("productname", "Naziv", 2.4),
                     C("ProductUnitName", "JM", 0.4, "c"), C("quantity", "Kol.", 0.5, "q"),
                     C("serialnumber", "Serijski broj", 1.3),
                     C("warranty", "Garancija", 1.0)]

    def warranty_after(p):
        p.memo_band("WarrantyAnnotationBand", "Param.WarrantyAnnotationPar", height=1.0)
    item_list_document("OutputWarrantyDocumentReport", "WarrantyDocumentItemDataView", "WarrantyDocumentItemRvDSC",
                       warranty_cols, partner=True, partner_kw=dict(phone=True), after=warranty_after,
                       signatures=("Prodavac (M.P.)", "Kupac"), numbered=True)
    item_list_document("OutputWarrantyOnMemDocumentReport", "WarrantyDocumentItemDataView", "WarrantyDocumentItemRvDSC",
                       warranty_cols, partner=True, partner_kw=dict(phone=True), after=warranty_after, footers=(),
                       signatures=("Prodavac (M.P.)", "Kupac"), numbered=True)
    # The item attributes: up to five name/value pairs per item, with the attribute's bar code.
    item_list_document("OutputAttributeDocumentReport", "AttributeDocumentItemDataView", "AttributeDocumentItemRvDSC", [
        C("ProductCode", "Šifra", 0.6), C("productname", "Naziv", 1.6), C("prodattbarcode", "Bar kod", 0.95)] +
        [C("attname%d & ': ' & attvalue%d" % (i, i), "Atribut %d" % i, 0.9) for i in range(1, 6)],
        landscape=False, extra_left=[("Izdao:", "Param.UserCaptionPar")], sig_bitmap=True, numbered=True)
    item_list_document("OutputTariffNumbersDocumentReport", "TariffNumbersDocumentItemDataView",
                       "TariffNumbersDocumentItemRvDSC", [
                           C("ProductCode", "Šifra", 0.7), C("productname", "Naziv", 2.0),
                           C("ProductForeignName", "Naziv (strani)", 1.4), C("ProductUnitName", "JM", 0.35, "c"),
                           C("quantity", "Količina", 0.65, "q"), C("ProductMass", "Neto masa", 0.7, "q"),
                           C("ProductMassGross", "Bruto masa", 0.7, "q"), C("itemvalue", "Vrednost", 0.85, "n")],
                       partner=True, group="ProductTariffNumber", group_label=None, numbered=True)
    pack_cols = [C("ProductName", "Proizvod", 3.0), C("Quantity", "Količina", 0.9, "q"),
                 C("PackagingName", "Ambalaža", 2.2), C("PackagingQuantity", "Kol. ambalaže", 0.9, "q"),
                 C("PackagingQuantityBalance", "Ostatak", 0.9, "q")]
    item_list_document("OutputPackagingDocumentItemReport", "PrintPackagingDocumentItemDataView",
                       "PrintPackagingDocumentItemRvDSC", pack_cols, partner=True,
                       extra_left=[("Vozač:", "Param.DriverNamePar")], group="PackagingName",
                       signatures=("Izdao", "Vozač", "Primio"))
    item_list_document("OutputAllPackagingDocumentItemReport", "PrintPackagingDocumentItemDataView",
                       "PrintPackagingDocumentItemRvDSC", pack_cols, landscape=True, partner=True,
                       extra_left=[("Vozač:", "Param.DriverNamePar")], signatures=("Izdao", "Vozač", "Primio"))
    item_list_document("InternalTransferCertificateDocumentReport", ITEM, "DocumentItemRvDSC", [
        C("ProductCode", "Šifra", 0.9), C("productname", "Naziv", 3.6), C("ProductUnitName", "JM", 0.5, "c"),
        C("quantity", "Količina", 1.0, "q")], extra_left=[("Iz magacina:", DOC + ".warehousename"),
                                                         ("U magacin:", DOC + ".inwarehousename"),
                                                         ("Izdao:", "Param.UserCaptionPar")],
        footers=FOOTERS_DOC, sig_bitmap=True, numbered=True, signatures=("Robu izdao", "Robu primio"))
    receipt_cols = [C("ProductCode", "Šifra", 0.8), C("productname", "Naziv", 2.8), C("ProductUnitName", "JM", 0.4, "c"),
                    C("quantity", "Količina", 0.8, "q"), C("price2", "Nab. cena", 0.85, "m"),
                    C("intax", "Ul. PDV %", 0.55, "r"), C("rebate", "Rabat", 0.55, "r"), C("cost", "Trošk.", 0.6, "m"),
                    C("margin", "Marža", 0.6, "r"), C("price", "Prod. cena", 0.85, "m"),
                    C("taxvalue", "PDV %", 0.5, "r"), C("ItemValueVAT", "Vrednost sa PDV", 1.0, "n")]
    for n, grp in (("InternalTransferAsReceiptDocumentReport", None),
                   ("InternalTransferAsReceiptGroupBufferDocumentReport", "ProductBuffer")):
        item_list_document(n, "PrintInternalTransferDocumentItemDataView", "PrintInternalTransferDocumentItemRvDSC",
                           receipt_cols, landscape=True, vat=True, calc=True, group=grp, footers=FOOTERS_DOC,
                           extra_left=[("Iz magacina:", DOC + ".warehousename"),
                                       ("U magacin:", DOC + ".inwarehousename"),
                                       ("Ukupna masa:", "Param.DocumentTotalWeightPar")],
                           signatures=("Robu izdao", "Robu primio"), numbered=True)
    # Inventory rows: quantity is the counted quantity, price2 the quantity by the books; the
    # values are priced at price (document or stock-card price).
    inv_cols = [C("ProductCode", "Šifra", 0.7), C("productname", "Naziv", 2.4), C("ProductUnitName", "JM", 0.35, "c"),
                C("quantity", "Popisana kol.", 0.75, "q"), C("price2", "Knjiž. kol.", 0.75, "q"),
                C("price", "Cena", 0.8, "m"), C("ItemTotal", "Cena sa PDV", 0.8, "m"),
                C("ReckonValue", "Popisna vrednost", 0.95, "n"), C("ReckonValueVAT", "Popisna sa PDV", 0.95, "n"),
                C("CalculatedValue", "Knjiž. vrednost", 0.95, "n"),
                C("CalculatedValueVAT", "Knjiž. sa PDV", 0.95, "n"), C("itemvalue", "Razlika", 0.9, "n"),
                C("ItemValueVAT", "Razlika sa PDV", 0.9, "n")]
    item_list_document("InventoryDocumentReport", "PrintInventoryDocumentItemDataView",
                       "PrintInventoryDocumentItemRvDSC", inv_cols, landscape=True, footers=FOOTERS_DOC,
                       extra_left=[("Magacin:", DOC + ".warehousename")], numbered=True,
                       signatures=("Popisna komisija", "", "Odgovorno lice"))
    item_list_document("InventoryEmptyDocumentReport", "PrintInventoryDocumentItemDataView",
                       "PrintInventoryDocumentItemRvDSC", [
                           C("ProductCode", "Šifra", 0.8), C("ProductBarcode", "Bar kod", 1.1),
                           C("productname", "Naziv", 3.0), C("ProductUnitName", "JM", 0.45, "c"),
                           C("counted", "Popisana količina", 1.4)], footers=FOOTERS_DOC,
                       extra_left=[("Magacin:", DOC + ".warehousename")], numbered=True,
                       signatures=("Popisna komisija", "", "Odgovorno lice"))
    # Price change: the document tail binds the items to DocumentItemRvDSC.
    item_list_document("PriceChangeDocumentReport", ITEM, "DocumentItemRvDSC", [
        C("ProductCode", "Šifra", 0.7), C("productname", "Naziv", 2.2), C("ProductUnitName", "JM", 0.35, "c"),
        C("quantity", "Količina", 0.65, "q"), C("price", "Stara cena", 0.75, "m"), C("price2", "Nova cena", 0.75, "m"),
        C("SupplyValue", "Stara cena sa PDV", 0.9, "m"), C("ItemValueVAT", "Nova cena sa PDV", 0.9, "m"),
        C("itemvalue", "Razlika", 0.85, "n")], vat=True, calc=True, footers=FOOTERS_DOC,
        extra_left=[("Magacin:", DOC + ".warehousename")], numbered=True,
        signatures=("Sastavio", "Kontrolisao"))
    item_list_document("AmountChangeDocumentReport", ITEM, "DocumentItemRvDSC", [
        C("ProductCode", "Šifra", 0.9), C("productname", "Naziv", 3.6), C("ProductUnitName", "JM", 0.5, "c"),
        C("quantity", "Količina", 1.0, "q")], footers=FOOTERS_DOC,
        extra_left=[("Magacin:", DOC + ".warehousename"), ("Nalog broj:", "Param.ErrandNumberPar"),
                    ("Nalog izdao:", "Param.ErrandPublisherPar"), ("Dokument izdao:", "Param.UserCaptionPar")],
        numbered=True, signatures=("Izdao", "Primio"))
    item_list_document("AmountChangeWithPricesDocumentReport", "PrintWithPricesDocumentItemDataView",
                       "PrintWithPricesDocumentItemRvDSC", [
                           C("ProductCode", "Šifra", 0.75), C("productname", "Naziv", 2.5),
                           C("ProductUnitName", "JM", 0.4, "c"), C("quantity", "Količina", 0.7, "q"),
                           C("price", "Cena", 0.8, "m"), C("taxvalue", "PDV %", 0.45, "r"),
                           C("itemvalue", "Vrednost", 0.9, "n"), C("ItemTotal", "Sa PDV", 0.9, "n")],
                       vat=True, calc=False, footers=FOOTERS_DOC,
                       extra_left=[("Magacin:", DOC + ".warehousename"), ("Nalog broj:", "Param.ErrandNumberPar"),
                                   ("Nalog izdao:", "Param.ErrandPublisherPar"),
                                   ("Dokument izdao:", "Param.UserCaptionPar")],
                       numbered=True, signatures=("Izdao", "Primio"))
    # Tax notice: VAT rows are the body.
    p = Page("OutputTaxNoticeDocumentReport", views=[(DOC, "DocumentRvDSC"),
                                                      ("DocumentVATDataView", "DocumentVATRvDSC")],
             footer_bitmaps=FOOTERS_OUT, header="HeaderPartnerSection")
    p.begin()
    p.header_band()
    doc_title_band(p)
    doc_header_band(p, extra_left=[("Datum dospeća:", "Param.ThirdDatePar")])
    p.info_band("TaxNoticeBand", [("Odnosi se na:", "Param.TaxNoticeDocNumPar"),
                                  ("Od datuma:", "Param.TaxNoticeDocDatePar"),
                                  ("Period PDV od:", "Param.TaxNoticeVATFromDatePar"),
                                  ("Period PDV do:", "Param.TaxNoticeVATToDatePar")], columns=2, label_w=1.2)
    p.table("DocumentVATDataView", [C("rate", "Stopa PDV %", 0.8, "r"), C("base", "Osnovica", 1.2, "n"),
                                    C("vatvalue", "Iznos PDV", 1.2, "n"), C("total", "Ukupno", 1.2, "n")],
            band="VATDetailDataBand")
    p.memo_band("DescriptionBand", DOC + ".description", height=0.4)
    p.signatures(["Sastavio", "M.P.", "Odgovorno lice"])
    write("OutputTaxNoticeDocumentReport", p.end())


# ---- labels ------------------------------------------------------------------------------------

def label_sheet(name, view, conn, cols, rows, draw, margin_top=0.45, margin_left=0.2):
    """A4 sheet of cols x rows labels, filled row by row from the label data."""
    p = Page(name, views=[(view, conn)])
    size = p.size
    x = p.x
    x.lines.append('<?xml version="1.0" encoding="utf-8"?>')
    x.open("report", name=name, orientation="portrait")
    x.el("dataview", name=view, connection=conn)
    x.open("page", name="MainPage", width=size["w"], height=size["h"])
    width = size["w"] - 2 * margin_left
    height = size["h"] - 2 * margin_top
    lw = width / cols
    lh = round(height / rows, 4)
    x.open("region", name="Region", left=margin_left, top=margin_top, width=round(width, 3), height=round(height + 0.01, 3))
    x.open("databand", name="LabelDataBand", dataview=view, height=lh, columns=cols)
    x.el("rectangle", name="LabelRectangle", left=0.03, top=0.03, width=round(lw - 0.06, 3), height=round(lh - 0.06, 3),
         linewidth=0.25, color="#b0b0b0")
    draw(x, round(lw, 3), lh)
    x.close("databand")
    x.close("region")
    x.close("page")
    x.close("report")
    write(name, x.text())


def declaration(code39):
    """The product declaration: as many lines as the label holds, the price at the bottom and on
    the Code 39 layout the product code as bars above it."""
    def draw(x, w, h):
        v = "DeclarationsDataView"
        lines = [("Naziv", "ProductName"), ("Šifra", "ProductCode"), ("Proizvođač", "ProductManufName"),
                 ("Uvoznik", "Importer & ', ' & ImporterAddress"), ("Telefon uvoznika", "ImporterPhone"),
                 ("Zemlja porekla", "OriginalCountry"), ("Model", "ProdModel"),
                 ("Godina uvoza", "ImportYear"), ("Garancija", "Warranty")]
        size = 6 if h > 1.0 else 5
        lh = size / 72.0 * 1.3
        price_h = 0.16
        bottom = h - 0.06 - price_h
        if code39:
            bottom -= 0.42
        y = 0.06
        for lab, f in lines:
            if y + lh > bottom:
                break
            nm = "Declaration" + "".join(ch for ch in lab.title() if ch.isalpha() and ord(ch) < 128) + "DataText"
            x.el("datatext", name=nm, left=0.08, top=round(y, 3), width=round(w - 0.16, 3), height=round(lh, 3),
                 size=size, dataview=v, datafield="'" + lab + ": ' & " + f)
            y += lh
        if code39:
            x.el("datatext", name="ProductCodeBarcodeDataText", left=0.15, top=round(bottom + 0.02, 3),
                 width=round(w - 0.3, 3), height=0.28, barcode="code39", dataview=v, datafield="ProductCode")
            x.el("datatext", name="ProductCodeNumberDataText", left=0.08, top=round(bottom + 0.3, 3),
                 width=round(w - 0.16, 3), size=5.5, justify="center", dataview=v, datafield="ProductCode")
        x.el("datatext", name="ProductPriceWithVATDataText", left=1.0, top=round(h - 0.06 - price_h, 3),
             width=round(w - 1.08, 3), height=price_h, size=7.5, bold=True, justify="right", dataview=v,
             datafield="ProductPriceWithVAT", format=MONEY)
        x.el("text", name="PriceCaptionText", left=0.08, top=round(h - 0.06 - price_h, 3), width=0.9, size=6,
             text="Cena sa PDV:")
    return draw


def labels():
    # The price-label sheets live beside the run-time reports (their own layouts).
    dv, dconn = "DeclarationsDataView", "DeclarationsRvDSC"
    label_sheet("InputDeclarationsReport", dv, dconn, 4, 8, declaration(False))
    label_sheet("InputDeclarations2Report", dv, dconn, 5, 13, declaration(False))
    label_sheet("InputDeclarations3Report", dv, dconn, 3, 8, declaration(True))


def main():
    global OUT
    if len(sys.argv) > 1:
        OUT = os.path.abspath(sys.argv[1])
    simple_reports()
    payment_orders()
    document_reports()
    labels()
    print("%d layouts written to %s" % (len(written), OUT))


if __name__ == "__main__":
    sys.exit(main())
