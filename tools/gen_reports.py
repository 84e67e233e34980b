#!/usr/bin/python3
"""Writes a report-definition workbook from its readable source.

    gen_reports.py SOURCE.txt OUTPUT.xlsx

The source is read line by line; "#" starts a comment line, blank lines are skipped. Each line is
a directive, a space, and its text; cells are separated by "|" and trimmed:

    sheet NAME                 a new worksheet (the first one is shown on opening)
    landscape                  this sheet prints across the page (else upright)
    widths W1 W2 ...           column widths in characters; their count is the table's width
    lines C1 C2 ...            the columns (1 = A) that hold line numbers: a value column takes
                               its line numbers from the nearest of them to its left
    title TEXT                 the caption, merged across the table, large and bold
    right TEXT                 merged across the table, aligned right (the form number)
    line A | B | ...           a row without borders (unit, period, people)
    head A | B | ...           a heading row of the table: bold, centred, bordered
    row A | B | ...            a row of the table, bordered; see below
    section A | B | ...        like row, the texts bold (流动资产：, 一、经营活动产生的现金流量：)
    merge A4:A5 C4:E4 ...      merges these ranges of the sheet (a heading over two rows or columns)

Cells are trimmed of plain spaces and tabs only: full-width spaces (　) in front of a line item
indent it as the printed forms do.
A cell that begins with "?" is a report formula. In it, {N} stands for the formula of the cell in
the same column on the row whose line number is N (itself expanded); after a "-" it is put in
parentheses. Totals are written this way, so every figure of the generated report is a value
computed from the books and none depends on another cell. A cell that is a whole number in a
line-number column is stored as a number.
"""
import re
import sys

from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
from openpyxl.utils import get_column_letter

FONT = "宋体"
THIN = Side(style="thin")
BOX = Border(left=THIN, right=THIN, top=THIN, bottom=THIN)
MONEY = "#,##0.00;-#,##0.00;"
REFERENCE = re.compile(r"(-?)\{(\d+)\}")


class Sheet:
    def __init__(self, name):
        self.name = name
        self.landscape = False
        self.widths = []
        self.line_columns = []
        self.rows = []  # (kind, cells)
        self.merges = []


def parse(path):
    sheets = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            text = raw.rstrip("\r\n")
            if not text.strip() or text.lstrip().startswith("#"):
                continue
            kind, _, rest = text.strip(" \t").partition(" ")
            where = f"{path}:{number}"
            if kind == "sheet":
                sheets.append(Sheet(rest.strip()))
                continue
            if not sheets:
                sys.exit(f"{where}: '{kind}' before the first sheet")
            sheet = sheets[-1]
            if kind == "landscape":
                sheet.landscape = True
            elif kind == "widths":
                sheet.widths = [float(w) for w in rest.split()]
            elif kind == "lines":
                sheet.line_columns = [int(c) for c in rest.split()]
            elif kind == "merge":
                sheet.merges += rest.split()
            elif kind in ("title", "right"):
                sheet.rows.append((kind, [rest.strip(" \t")]))
            elif kind in ("line", "head", "row", "section"):
                cells = [c.strip(" \t") for c in rest.split("|")]
                if sheet.widths and len(cells) > len(sheet.widths):
                    sys.exit(f"{where}: {len(cells)} cells, the table has {len(sheet.widths)} columns")
                sheet.rows.append((kind, cells))
            else:
                sys.exit(f"{where}: unknown directive '{kind}'")
    return sheets


def line_column_of(sheet, column):
    left = [c for c in sheet.line_columns if c < column]
    return max(left) if left else None


def expand(sheet, formulas, row, column, seen):
    """The formula of a cell with its {N} references replaced."""
    text = formulas[(row, column)]
    line_column = line_column_of(sheet, column)

    def replace(match):
        minus, number = match.group(1), match.group(2)
        if line_column is None:
            sys.exit(f"{sheet.name}: {{{number}}} in column {column} without a line-number column")
        target = None
        for r, (_, cells) in enumerate(sheet.rows):
            if len(cells) >= line_column and cells[line_column - 1] == number:
                target = r
        if target is None or (target, column) not in formulas:
            sys.exit(f"{sheet.name}: line {number} has no formula in column {column}")
        if (target, column) in seen:
            sys.exit(f"{sheet.name}: line {number} refers to itself")
        inner = expand(sheet, formulas, target, column, seen | {(target, column)})
        return f"-({inner})" if minus else inner

    return REFERENCE.sub(replace, text)


def write(sheets, output):
    book = Workbook()
    book.remove(book.active)
    for sheet in sheets:
        ws = book.create_sheet(sheet.name)
        width = len(sheet.widths) or max(len(c) for _, c in sheet.rows)
        for i, w in enumerate(sheet.widths, 1):
            ws.column_dimensions[get_column_letter(i)].width = w
        formulas = {}
        for r, (kind, cells) in enumerate(sheet.rows):
            for c, text in enumerate(cells, 1):
                if text.startswith("?"):
                    formulas[(r, c)] = text[1:]
        for r, (kind, cells) in enumerate(sheet.rows):
            row = r + 1
            if kind in ("title", "right"):
                ws.merge_cells(start_row=row, start_column=1, end_row=row, end_column=width)
                cell = ws.cell(row=row, column=1, value=cells[0])
                if kind == "title":
                    cell.font = Font(name=FONT, size=16, bold=True)
                    cell.alignment = Alignment(horizontal="center", vertical="center")
                    ws.row_dimensions[row].height = 30
                else:
                    cell.font = Font(name=FONT, size=9)
                    cell.alignment = Alignment(horizontal="right")
                continue
            table = kind in ("head", "row", "section")
            for c in range(1, width + 1):
                text = cells[c - 1] if c <= len(cells) else ""
                cell = ws.cell(row=row, column=c)
                if (r, c) in formulas:
                    value = "?" + expand(sheet, formulas, r, c, {(r, c)})
                    cell.number_format = MONEY
                    cell.alignment = Alignment(horizontal="right")
                elif c in sheet.line_columns and text.isdigit() and kind in ("row", "section"):
                    value = int(text)
                    cell.alignment = Alignment(horizontal="center")
                else:
                    value = text or None
                    if kind == "head":
                        cell.alignment = Alignment(horizontal="center", vertical="center", wrap_text=True)
                cell.value = value
                cell.font = Font(name=FONT, size=10, bold=kind in ("head", "section"))
                if table:
                    cell.border = BOX
                if kind == "head":
                    cell.fill = PatternFill("solid", fgColor="F2F2F2")
            if table:
                ws.row_dimensions[row].height = 18
        for cells in sheet.merges:
            ws.merge_cells(cells)
        ws.page_setup.paperSize = ws.PAPERSIZE_A4
        ws.page_setup.orientation = "landscape" if sheet.landscape else "portrait"
        ws.page_setup.fitToWidth = 1
        ws.page_setup.fitToHeight = 0
        ws.sheet_properties.pageSetUpPr.fitToPage = True
        ws.print_options.horizontalCentered = True
        ws.page_margins.left = ws.page_margins.right = 0.5
    book.active = 0
    book.save(output)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: gen_reports.py SOURCE.txt OUTPUT.xlsx")
    sheets = parse(sys.argv[1])
    if not sheets:
        sys.exit(f"{sys.argv[1]}: no sheet")
    write(sheets, sys.argv[2])


if __name__ == "__main__":
    main()
