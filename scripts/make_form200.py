#!/usr/bin/env python3
"""Writes QT/forms200/ParvelinForm.ui, the 200%-scaling form, from the
standard form QT/forms/ParvelinForm.ui. Run once after the standard form
changes; the build reads the committed result, not this script."""
import re
import sys
import xml.etree.ElementTree as ET

SRC, DST = sys.argv[1], sys.argv[2]
tree = ET.parse(SRC)
root = tree.getroot()
main = root.find("widget")
parent_of = {c: p for p in root.iter() for c in p}


def widget(name):
    for w in root.iter("widget"):
        if w.get("name") == name:
            return w
    raise KeyError(name)


def prop(w, name):
    for p in w.findall("property"):
        if p.get("name") == name:
            return p
    return None


def set_prop(w, name, make, first=False):
    p = prop(w, name)
    if p is None:
        p = ET.Element("property", name=name)
        if first:
            w.insert(0, p)
        else:
            idx = 0
            for i, c in enumerate(list(w)):
                if c.tag == "property":
                    idx = i + 1
            w.insert(idx, p)
    for c in list(p):
        p.remove(c)
    make(p)
    return p


def rect(w):
    g = prop(w, "geometry")
    if g is None:
        return None
    r = g.find("rect")
    return [int(r.find(k).text) for k in ("x", "y", "width", "height")]


def set_rect(w, x, y, wd, ht):
    def make(p):
        r = ET.SubElement(p, "rect")
        for k, v in zip(("x", "y", "width", "height"), (x, y, wd, ht)):
            ET.SubElement(r, k).text = str(int(v))
    set_prop(w, "geometry", make, first=True)


def set_text(name, text, prop_name="text"):
    w = widget(name)
    p = prop(w, prop_name)
    p.find("string").text = text


def set_points(w, points, bold=None):
    p = prop(w, "font")
    if p is None:
        def make(p):
            f = ET.SubElement(p, "font")
            ET.SubElement(f, "pointsize").text = str(points)
            if bold is not None:
                ET.SubElement(f, "bold").text = "true" if bold else "false"
        set_prop(w, "font", make)
        return
    f = p.find("font")
    ps = f.find("pointsize")
    if ps is None:
        ps = ET.Element("pointsize")
        f.insert(0, ps)
    ps.text = str(points)
    if bold is not None:
        b = f.find("bold")
        if b is None:
            b = ET.SubElement(f, "bold")
        b.text = "true" if bold else "false"


def remove(name):
    w = widget(name)
    parent_of[w].remove(w)


def rename(old, new):
    widget(old).set("name", new)


# --- window and frame -------------------------------------------------------
set_rect(main, 0, 0, 830, 552)
set_points(main, 5)
for name, points in (("menubar", 6), ("menuHelp", 6), ("statusbar", 4)):
    set_points(widget(name), points)
set_rect(widget("menubar"), 0, 0, 830, 27)

actions = {a.get("name"): a for a in main.findall("action")}
for name in ("actionExit", "actionAbout", "actionImport", "actionExport"):
    set_points(actions[name], 6)
for name, text in (("actionImport3", "Import"), ("actionExport3", "Export")):
    a = ET.Element("action", name=name)
    ET.SubElement(ET.SubElement(a, "property", name="text"), "string").text = text
    set_points(a, 6)
    actions[name] = a
first_action = list(main).index(main.find("action"))
for a in main.findall("action"):
    main.remove(a)
for i, name in enumerate(("actionExit", "actionAbout", "actionAboutPresets", "actionImport3", "actionExport3",
                          "actionImport", "actionExport")):
    main.insert(first_action + i, actions[name])

logo = prop(widget("textEdit"), "html").find("string")
logo.text = logo.text.replace("font-size:8.25pt", "font-size:5pt")

# --- geometry ---------------------------------------------------------------
TAB_OLD, TAB_NEW = (764, 365), (811, 406)
MACRO_OLD, MACRO_NEW = (746, 323), (781, 346)
FRAME_OLD, FRAME_NEW = (554, 85), (601, 85)
ONE_LINE_VIEWS = {"txtHdrIf": 761, "HDRCustomText": 666, "txtAviIf": 666, "AVICustomText": 666, "txtVsiIf": 666,
                  "VSICustomText": 666, "txtDvBlock": 776, "txtSpdIf": 776, "AUDtext": 776, "txtHvsIf": 776,
                  "txtHfvIf": 776}
COMMAND_LINES = ("CECtext", "txtRs232")
# A page is its tab widget's size less the frame and the tab bar.
PAGE_INSET = (4, 25)


def scale_children(holder, fx, fy, inner):
    for w in holder.findall("widget"):
        r = rect(w)
        if r is None:
            continue
        cls = w.get("class")
        x, y, wd, ht = r
        nx, ny = round(x * fx), round(y * fy)
        nw, nh = round(wd * fx), round(ht * fy)
        if cls in ("QCheckBox", "QRadioButton"):
            nh = 26
        elif cls in ("QSpinBox", "QDoubleSpinBox") and ht <= 22:
            nh = 26
        elif cls == "QPushButton":
            nh = min(36, max(26, round(ht * 1.16)))
        elif w.get("name") in ONE_LINE_VIEWS:
            nw, nh = ONE_LINE_VIEWS[w.get("name")], 31
        elif w.get("name") in COMMAND_LINES:
            nh = 36
        elif cls == "QTextEdit" and w.get("name") == "EDIDtext":
            nw, nh = 396, 266
        elif cls == "Line" and ht <= 3:
            nh = ht
        elif cls == "Line" and wd <= 3:
            nw = wd
        # Taller controls grow about their middle, and nothing leaves its page.
        ny -= (nh - round(ht * fy)) // 2
        nx = max(0, min(nx, inner[0] - nw))
        ny = max(0, min(ny, inner[1] - nh))
        set_rect(w, nx, ny, nw, nh)
        if cls == "QTabWidget":
            continue
        scale_children(w, fx, fy, (nw, nh))


tabs = widget("tabWidget")
x, y, _, _ = rect(tabs)
set_rect(tabs, x, y, *TAB_NEW)
set_points(tabs, 5)
page_new = (TAB_NEW[0] - PAGE_INSET[0], TAB_NEW[1] - PAGE_INSET[1])
fx, fy = TAB_NEW[0] / TAB_OLD[0], TAB_NEW[1] / TAB_OLD[1]
for page in tabs.findall("widget"):
    scale_children(page, fx, fy, page_new)
macro = widget("tabWidget_2")
x, y, _, _ = rect(macro)
set_rect(macro, x, y, *MACRO_NEW)
macro_page = (MACRO_NEW[0] - PAGE_INSET[0], MACRO_NEW[1] - PAGE_INSET[1])
for page in macro.findall("widget"):
    scale_children(page, MACRO_NEW[0] / MACRO_OLD[0], MACRO_NEW[1] / MACRO_OLD[1], macro_page)
# The send buttons stand right of their wider views.
for view, button in (("HDRCustomText", "ButWriteIF"), ("AVICustomText", "ButWriteAVI"), ("VSICustomText", "ButWriteVSI")):
    vx, _, vw, _ = rect(widget(view))
    _, by, bw, bh = rect(widget(button))
    set_rect(widget(button), vx + vw + 8, by, bw, bh)
frame = widget("frame_2")
x, y, _, _ = rect(frame)
set_rect(frame, x, y, *FRAME_NEW)
scale_children(frame, FRAME_NEW[0] / FRAME_OLD[0], 1.0, FRAME_NEW)

# --- fonts ------------------------------------------------------------------
FIVE_POINT_EIGHTS = {"lblScale_39", "lblScale_55", "lblScale_56", "lblScale_57", "lblScale_58", "lblScale_60",
                     "lblScale_61", "lblScale_63", "lblScale_43", "lblScale_44", "lblScale_45", "lblScale_46"}
for w in list(root.iter("widget")):
    p = prop(w, "font")
    ps = p.find("font").find("pointsize") if p is not None else None
    if ps is None:
        continue
    old = int(ps.text)
    name = w.get("name")
    if name in ("lblScale_2", "lblScale_3", "lblScale_4", "lblScale_5"):
        ps.text = "5"
    elif old in (9, 10, 11, 12):
        ps.text = "6"
    elif old == 8:
        ps.text = "5" if name in FIVE_POINT_EIGHTS else "6"
for name in ("automixEDID", "customEDID", "rbCopyTopEDID", "rbCopyBotEDID", "fixedEDID", "cmbInputSel"):
    set_points(widget(name), 6)
examples = prop(widget("label_2"), "text").find("string")
examples.text = re.sub(r"font-size:\d+(\.\d+)?pt", "font-size:6pt", examples.text)

# --- tab titles -------------------------------------------------------------
rs232, macros = widget("tab_8"), widget("tab_7")
rs232.set("name", "tab_7")
macros.set("name", "tab_8")
for page, title in ((widget("tab"), "EDID"), (widget("tab_2"), "HDR"), (widget("tab_5"), "IF"),
                    (widget("tab_16"), "DV/IF"), (macros, "JVC"), (widget("tab_4"), "CFG")):
    for a in page.findall("attribute"):
        if a.get("name") == "title":
            a.find("string").text = title

# --- captions ---------------------------------------------------------------
CAPTIONS = {
    "cb2cForce": "2.0", "cb51": "5.1", "cbFull": "7.1", "cbAudioTop": "TOP", "cbBt2020": "BT2020",
    "cbYUV": "No YCbCr", "cbDv": "DV Force", "cbDvLimit": "DV 300MHz", "lblEdid0": "0:", "lblEdid1": "1:",
    "fixedEDID": "FIXED EDID [4K60 420 300MHz 8bit 2ch]", "pbReadTvEdidA": "Read BOT EDID",
    "pbReadTvEdidB": "Read TOP EDID", "pbReadRxBotEdid": "Read RX EDID",
    "cb4k60ModePort0": "4K60", "cb4k30ModePort0": "4K30", "cb1080p60ModePort0": "1080p60",
    "cb1080p30ModePort0": "1080p30", "cb4k60ModePort1": "4K60", "cb4k30ModePort1": "4K30",
    "cb1080p60ModePort1": "1080p60", "cb1080p30ModePort1": "1080p30",
    "lblScale_6": "PORT 1 [TOP]:", "lblScale_7": "PORT 0 [BOT]:", "lblEotf": "EOTF:", "lblEotf_2": "Primaries:",
    "lblMaxLumIn": "Max Lum [cd/m2]:", "lblMinLumIn": "Min Lum [cd/m2]:",
    "label_100": "SAVED DOLBY VISION METADATA BLOCK: [BOT output]", "label_22": "OSD COLOR:",
    "lblScale_46": "0-7", "lblScale_41": "OSD mask level [0-7]:",
    "lblScale_40": "Mask cover areas of the screen to reduce burn-in", "cbOsdCapHdrSource": "RX HDR info only",
    "cbOsdCustomTextFade": "NEVER FADE", "label_28": "QUELTA CEC LOGICAL ADDRESS:",
    "label_31": "CEC LA indicates which type of commands Quelta will respond to", "cbArcAllowHbr": "ARC ALLOW DD+",
    "label_153": "CONTENT:", "label_72": "SDR-TV (Rec709 50-60p)", "label_73": "SDR-Film (Rec709 23-30p)",
    "label_152": "HDR10-709", "cbJvcMacroRefresh": "EVERY SYNC", "label_90": "EQUALS TO",
    "label_91": "EQUALS TO", "label_79": "BELOW OR EQUALS", "label_56": "BELOW OR EQUALS",
    "label_57": "BELOW OR EQUALS", "label_157": "HDR10 CUSTOM / SEMI-AUTOMATIC CONFIGURATION:",
    "hdcp22": "2.2", "label_36": "SWAP COLORS:", "label_37": "ROTATE OLED:",
}
for name, text in CAPTIONS.items():
    set_text(name, text)
set_points(widget("label_157"), 6, bold=True)

# --- objects left out, and names that move ----------------------------------
for name in ("lblHdcpSlideWarning_3", "lblScale_62", "lblScale_48", "label_70", "lblHdcpSlideWarning",
             "lblHdcpSlideWarning_2"):
    remove(name)


def unwrap_layout(holder_name, place):
    """Puts the widgets of a layout holder directly on its page."""
    holder = widget(holder_name)
    page = parent_of[holder]
    hx, hy, hw, hh = rect(holder)
    at = list(page).index(holder)
    page.remove(holder)
    items = [item.find("widget") for item in holder.find("layout").findall("item")]
    for i, (w, geometry) in enumerate(zip(items, place(hx, hy, hw, hh))):
        set_rect(w, *geometry)
        page.insert(at + i, w)


# CEC: the caption above the combo box.
unwrap_layout("horizontalLayoutWidget", lambda x, y, w, h: [(x, y - 16, w + 60, 20), (x, y + 6, 240, 26)])
# CFG: the reset line and its button side by side, as the layout had them.
unwrap_layout("layoutWidget1", lambda x, y, w, h: [(x, y, w - 90, 26), (x + w - 84, y - 5, 84, 36)])
parent_of = {c: p for p in root.iter() for c in p}

# The page title's and the two relations' places get new objects.
rename("label_90", "label_81")
rename("label_157", "label_84")
rename("label_55", "label_62")   # CFG mute caption
rename("label_52", "label_55")   # CFG audio heading, now bold
set_points(widget("label_55"), 6, bold=True)
rename("label_91", "label_52")   # MACRO CUSTOM row 2 relation

# --- limits -----------------------------------------------------------------
def set_number(name, prop_name, value, tag="number"):
    set_prop(widget(name), prop_name, lambda p: ET.SubElement(p, tag).__setattr__("text", str(value)))


for name in ("sbMaxLum", "sbMaxCLL", "sbMaxFALL"):
    set_number(name, "minimum", 1)
set_number("sbMinLum", "minimum", "0.000100000000000", "double")
for name in ("sbOsdColorBgRate", "sbOsdMask1Rate"):
    set_number(name, "minimum", 0)
set_number("sbOsdMask1Rate", "value", 0)
set_number("cmbHdrEotf", "maxCount", 4)
set_number("cmbHdrEotf", "maxVisibleItems", 4)

ET.indent(tree, space=" ")
tree.write(DST, encoding="UTF-8", xml_declaration=True)
