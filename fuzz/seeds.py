"""Seed workbooks written by openpyxl, and every seed in the folder as a list of its parts."""
import os
import sys
import zipfile

import openpyxl

folder = sys.argv[1]

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "余额"
ws["A1"] = "科目"
ws["B1"] = 56000.58
ws["C1"] = "=B1*2"
ws["D1"] = True
ws["A2"] = "a_x000D_b"
ws.merge_cells("A3:C3")
hidden = wb.create_sheet("隐藏")
hidden.sheet_state = "hidden"
hidden["B2"] = " "
wb.create_chartsheet("图")
wb.save(os.path.join(folder, "openpyxl.xlsx"))

# The same seeds as NUL-separated part lists (see XlsxReaderFuzz.cpp), names in its order.
PARTS = ["_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
         "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"]
for name in sorted(os.listdir(folder)):
    if not name.endswith(".xlsx"):
        continue
    with zipfile.ZipFile(os.path.join(folder, name)) as src:
        present = set(src.namelist())
        parts = [src.read(p) if p in present else b"" for p in PARTS]
    with open(os.path.join(folder, name[:-5] + ".parts"), "wb") as out:
        out.write(b"\0".join(parts))
