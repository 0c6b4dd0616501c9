#!/usr/bin/env python3
"""Draws Sorvane's artwork and renders it.

Every picture is written here as SVG (faces/*.svg, backgrounds/*.svg,
pictures/*.svg), the editable source, and rendered next to it: button faces
and window backgrounds as PNG, listed in artwork.qrc for the program's
compiled resources, the default route pictures as JPEG into the shipped
resources tree, from where the program copies them as files.

Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert; run it after a
change and commit its output:

    python3 src/gui/artwork/artwork.py
"""

import pathlib
from xml.sax.saxutils import escape
import subprocess
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
SHIPPED = HERE.parents[2] / "resources" / "Do_Not_Delete!"

# One calm, dark palette for every window.
NIGHT_TOP = "#1a2430"
NIGHT_BOTTOM = "#10161e"
BAND = "#0b1016"
PANEL = "#0e141b"
PANEL_EDGE = "#3b4c5f"
HAIRLINE = "#2a3644"
STEEL_TOP = "#3a4d63"
STEEL_BOTTOM = "#233140"
STEEL_EDGE = "#61788f"
AMBER_TOP = "#f4bd5a"
AMBER_BOTTOM = "#c8871f"
AMBER_EDGE = "#ffe2a0"
AMBER = "#e3a33b"
TEXT = "#ece6d8"
TEXT_DARK = "#1b1f25"
MUTED = "#8ea2b7"

FONT = "Nimbus Sans, Liberation Sans, Arial, Helvetica, sans-serif"

# The visible body of every text button. The blinking families' faces are
# exactly this size; the other faces are the whole 117 x 34 button with the
# body centred the way the button centres a smaller face, so all look alike.
BODY_W, BODY_H = 106, 29
BUTTON_W, BUTTON_H = 117, 34


def svg(width, height, body, defs=""):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">\n<defs>{defs}</defs>\n{body}</svg>\n'
    )


def gradient(ident, top, bottom):
    return (
        f'<linearGradient id="{ident}" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
        "</linearGradient>"
    )


def text(x, y, content, size, colour, weight="bold", anchor="middle", spacing=0, extra=""):
    return (
        f'<text x="{x}" y="{y}" font-family="{FONT}" font-size="{size}" font-weight="{weight}" '
        f'fill="{colour}" text-anchor="{anchor}" letter-spacing="{spacing}" {extra}>{content}</text>\n'
    )


# ---------------------------------------------------------------- faces


def face_body(x, y, label, lit, ident):
    """A 106 x 29 button body at (x, y): steel at rest, amber when lit."""
    top, bottom, edge = (AMBER_TOP, AMBER_BOTTOM, AMBER_EDGE) if lit else (STEEL_TOP, STEEL_BOTTOM, STEEL_EDGE)
    ink = TEXT_DARK if lit else TEXT
    defs = gradient(ident, top, bottom)
    body = (
        f'<rect x="{x + 0.5}" y="{y + 0.5}" width="{BODY_W - 1}" height="{BODY_H - 1}" rx="5" '
        f'fill="url(#{ident})" stroke="{edge}"/>\n'
        f'<path d="M{x + 5} {y + 1.5} H{x + BODY_W - 5}" stroke="#ffffff" stroke-opacity="0.22"/>\n'
        + text(x + BODY_W / 2, y + 19, label, 11.5, ink, spacing=0.8)
    )
    return defs, body


def text_face(label, lit, whole_button):
    width, height = (BUTTON_W, BUTTON_H) if whole_button else (BODY_W, BODY_H)
    defs, body = face_body((width - BODY_W) // 2, (height - BODY_H) // 2, label, lit, "body")
    return svg(width, height, body, defs)


def small_face(glyph, lit):
    """The 24 x 20 faces of the two small buttons beside the route name."""
    top, bottom, edge = (AMBER_TOP, AMBER_BOTTOM, AMBER_EDGE) if lit else (STEEL_TOP, STEEL_BOTTOM, STEEL_EDGE)
    ink = TEXT_DARK if lit else TEXT
    body = f'<rect x="0.5" y="0.5" width="23" height="19" rx="4" fill="url(#body)" stroke="{edge}"/>\n'
    if glyph == "down":
        body += f'<path d="M6.5 7.5 L12 13.5 L17.5 7.5" fill="none" stroke="{ink}" stroke-width="2.4" ' \
                'stroke-linecap="round" stroke-linejoin="round"/>\n'
    else:
        body += f'<circle cx="12" cy="5.6" r="1.6" fill="{ink}"/>\n'
        body += f'<rect x="10.6" y="8.5" width="2.8" height="7.5" rx="1" fill="{ink}"/>\n'
    return svg(24, 20, body, gradient("body", top, bottom))


# Faces by resource name. The blinking families come in pairs, "off" at rest
# and "over" lit; the other buttons only rest.
BLINKING = {"load": "LOAD", "manage": "MANAGE", "options": "OPTIONS", "locate": "LOCATE", "add": "ADD ROUTES"}
RESTING = {
    "help": "HELP",
    "exit": "EXIT",
    "ok": "OK",
    "cancel": "CANCEL",
    "clean": "CLEAN",
    "checkup": "CHECKUP",
    "zips": "ROUTE FILES",
    "pack": "PACK ROUTE",
}


def faces():
    out = {}
    for stem, label in BLINKING.items():
        out[f"{stem}off"] = text_face(label, False, False)
        out[f"{stem}over"] = text_face(label, True, False)
    for stem, label in RESTING.items():
        out[f"{stem}off"] = text_face(label, False, True)
    out["downoff"] = small_face("down", False)
    out["downover"] = small_face("down", True)
    out["infooff"] = small_face("info", False)
    return out


# ---------------------------------------------------------------- backgrounds

W, H = 640, 340


def backdrop(width=W, height=H, band=282):
    """The night sky of every window, with the darker band its bottom buttons stand on."""
    defs = gradient("night", NIGHT_TOP, NIGHT_BOTTOM)
    body = (
        f'<rect width="{width}" height="{height}" fill="url(#night)"/>\n'
        f'<rect y="{band}" width="{width}" height="{height - band}" fill="{BAND}" fill-opacity="0.55"/>\n'
        f'<path d="M0 {band}.5 H{width}" stroke="{HAIRLINE}"/>\n'
    )
    return defs, body


def panel(x, y, width, height):
    return (
        f'<rect x="{x + 0.5}" y="{y + 0.5}" width="{width - 1}" height="{height - 1}" rx="6" '
        f'fill="{PANEL}" fill-opacity="0.75" stroke="{PANEL_EDGE}"/>\n'
    )


def heading(x, y, title):
    return text(x, y, title, 26, TEXT, anchor="start", spacing=0.5) + (
        f'<path d="M{x} {y + 9.5} H{x + 44}" stroke="{AMBER}" stroke-width="3" stroke-linecap="round"/>\n'
    )


def wordmark_small(x, y):
    return text(x, y, "SORVANE", 12, MUTED, anchor="end", spacing=4)


def track(cx, horizon, bottom, half_gauge, sleepers, rail="#c9d2dc", sleeper="#6b5a47"):
    """Rails running from the bottom edge to a vanishing point on the horizon."""
    out = ""
    for i in range(sleepers):
        t = (i + 1) / (sleepers + 1)
        depth = t * t  # closer sleepers are further apart
        y = horizon + (bottom - horizon) * depth
        half = half_gauge * depth * 1.35
        out += f'<path d="M{cx - half:.1f} {y:.1f} H{cx + half:.1f}" stroke="{sleeper}" ' \
               f'stroke-width="{max(0.8, 3.2 * depth):.1f}"/>\n'
    for side in (-1, 1):
        out += f'<path d="M{cx} {horizon} L{cx + side * half_gauge:.1f} {bottom}" stroke="{rail}" ' \
               'stroke-width="2.2" stroke-linecap="round"/>\n'
    return out


def emblem(cx, cy, r):
    defs = (
        gradient("sky", "#1f3550", "#b7773d")
        + gradient("ground", "#1c2017", "#0c0e0a")
        + f'<clipPath id="disc"><circle cx="{cx}" cy="{cy}" r="{r}"/></clipPath>'
    )
    horizon = cy + 8
    body = f'<g clip-path="url(#disc)">\n'
    body += f'<rect x="{cx - r}" y="{cy - r}" width="{2 * r}" height="{horizon - cy + r}" fill="url(#sky)"/>\n'
    body += f'<circle cx="{cx - 24}" cy="{horizon - 34}" r="8" fill="#f6d08a" fill-opacity="0.85"/>\n'
    body += (
        f'<path d="M{cx - r} {horizon} Q{cx - 40} {horizon - 22} {cx - 12} {horizon - 6} '
        f'T{cx + 30} {horizon - 10} T{cx + r} {horizon - 4} V{horizon} Z" fill="#2b3526"/>\n'
    )
    body += f'<rect x="{cx - r}" y="{horizon}" width="{2 * r}" height="{r}" fill="url(#ground)"/>\n'
    body += track(cx, horizon, cy + r, 34, 9)
    body += "</g>\n"
    body += f'<circle cx="{cx}" cy="{cy}" r="{r - 1}" fill="none" stroke="{AMBER}" stroke-width="2.5"/>\n'
    body += f'<circle cx="{cx}" cy="{cy}" r="{r + 4}" fill="none" stroke="{PANEL_EDGE}" stroke-width="1"/>\n'
    return defs, body


def main_background():
    defs, body = backdrop()
    emblem_defs, emblem_body = emblem(160, 96, 68)
    defs += emblem_defs
    body += emblem_body
    body += text(160, 202, "SORVANE", 40, TEXT, spacing=7)
    body += text(160, 224, "ROUTE LIBRARY FOR TRAIN SIMULATOR", 10, MUTED, spacing=2.2)
    # The frame of the route picture (348, 47, 246 x 184) with the loaded-route
    # caption above it and the route name row below it.
    body += panel(322, 16, 300, 250)
    body += f'<rect x="345.5" y="44.5" width="251" height="189" fill="#000000" stroke="{PANEL_EDGE}"/>\n'
    body += f'<rect x="324" y="239" width="296" height="23" fill="#05080b" fill-opacity="0.85"/>\n'
    # Load and Exit rest on the background while the route list hides them.
    for x, face in ((336 + (BUTTON_W - BODY_W) // 2, "load"), (504 + (BUTTON_W - BODY_W) // 2, "exit")):
        face_defs, face_svg = face_body(x, 287 + (BUTTON_H - BODY_H) // 2, face.upper(), False, f"rest{face}")
        defs += face_defs
        body += face_svg
    return svg(W, H, body, defs)


def options_background():
    defs, body = backdrop()
    body += heading(28, 46, "Options")
    body += wordmark_small(612, 42)
    body += panel(20, 66, 600, 94)    # the simulator folder
    body += panel(20, 168, 600, 56)   # the desktop shortcut
    return svg(W, H, body, defs)


def routes_background():
    defs, body = backdrop()
    body += heading(28, 46, "Route Manager")
    body += wordmark_small(480, 42)
    body += panel(20, 64, 472, 214)   # the help panel
    body += f'<path d="M33 109.5 H479" stroke="{HAIRLINE}"/>\n'
    body += f'<path d="M497.5 49 V265" stroke="{HAIRLINE}"/>\n'
    return svg(W, H, body, defs)


# The two Add Routes progress windows: the notice and the bar sit in one
# panel under the heading, OK (and the report choice) on the band below.
PROGRESS_W = 480


def progress_background(title, height, band):
    defs, body = backdrop(PROGRESS_W, height, band)
    body += heading(24, 42, title)
    body += wordmark_small(PROGRESS_W - 24, 38)
    body += panel(16, 56, PROGRESS_W - 32, band - 64)
    return svg(PROGRESS_W, height, body, defs)


# The small dialogs carry their whole message in the picture, over the track
# at dusk, their two buttons on the band at the bottom.
DIALOG_W, DIALOG_H = 400, 253
RED = "#ff5a4a"
GREEN = "#6fdc6f"
BLUE = "#7fb2ff"
YELLOW = "#ffd54a"


def wrap(segments, size, width):
    """Greedy word wrap of coloured (text, colour) runs into lines of runs."""
    words = [(word, colour) for content, colour in segments for word in content.split()]
    lines, line, used = [], [], 0.0
    for word, colour in words:
        advance = (len(word) + 1) * size * 0.53
        if line and used + advance > width:
            lines.append(line)
            line, used = [], 0.0
        line.append((word, colour))
        used += advance
    if line:
        lines.append(line)
    return lines


def runs(line):
    out = ""
    for index, (word, colour) in enumerate(line):
        out += f'<tspan fill="{colour}">{"" if index == 0 else " "}{escape(word)}</tspan>'
    return out


def dialog_background(title, paragraphs, size=11.0, title_colours=(AMBER_TOP, AMBER_BOTTOM)):
    """paragraphs: lists of (text, colour) runs; a None colour is plain text."""
    defs, body = backdrop(DIALOG_W, DIALOG_H, 196)
    defs += gradient("trackdusk", "#1f3550", "#0c0e0a") + gradient("titleink", *title_colours)
    body += f'<rect width="{DIALOG_W}" height="196" fill="url(#trackdusk)" fill-opacity="0.55"/>\n'
    body += f'<g opacity="0.18">{track(DIALOG_W / 2, 40, 196, 120, 10)}</g>\n'
    body += text(16, 32, escape(title), 19, "url(#titleink)", anchor="start", spacing=0.3)
    body += f'<path d="M16 41.5 H60" stroke="{AMBER}" stroke-width="3" stroke-linecap="round"/>\n'
    y, line_height = 60.0, size * 1.28
    for paragraph in paragraphs:
        coloured = [(content, colour or TEXT) for content, colour in paragraph]
        for line in wrap(coloured, size, DIALOG_W - 32):
            body += (
                f'<text x="16" y="{y:.1f}" font-family="{FONT}" font-size="{size}" font-weight="bold" '
                f'text-anchor="start" xml:space="preserve">{runs(line)}</text>\n'
            )
            y += line_height
        y += size * 0.55
    return svg(DIALOG_W, DIALOG_H, body, defs)


def welcome_background():
    return dialog_background(
        "Welcome to Sorvane!",
        [
            [("It appears that this is the first time you've run this program since installation.  "
              "Sorvane will now set up the files it needs to function on your computer.", None)],
            [("This process is calculation intensive and can take up to five minutes, during which time "
              "your computer may become slightly unresponsive.", None)],
            [("Click", None), ("OK", GREEN), ("to continue or", None), ("Cancel", RED), ("to abort.", None)],
        ],
    )


def no_activities_background():
    return dialog_background(
        "No Activities!",
        [
            [("There are no activities in this route file.", None)],
            [("IMPORTANT!", RED)],
            [("You will not be able to drive the route until it has at least one activity.  Once the route "
              "is loaded, you'll need to use the Train Simulator Activity Editor to create an activity.", None)],
            [("Alternatively, you can download an activity for this route from the Internet.  Once you've "
              "done that, make sure the route is the currently loaded route in Sorvane, then import the "
              "activity as you normally would, by using the TSUnpack tool included with Train Simulator.",
              None)],
        ],
        size=9.2,
    )


def clean_notice_background():
    return dialog_background(
        "Clean up and initialize?",
        [
            [("You should only use the", None), ("Clean", GREEN),
             ("option if you have encountered problems with", None), ("Sorvane.", BLUE)],
            [("This process is calculation intensive and can take up to five minutes, during which time your "
              "system may become slightly unresponsive.", None)],
            [("Click", None), ("OK", GREEN), ("to continue or", None), ("Cancel", RED), ("to abort.", None)],
        ],
        title_colours=(YELLOW, "#ff8c1a"),
    )


def load_background():
    return dialog_background("Loading Route into Train Simulator...", [])


def custom_consist_background():
    return dialog_background(
        "Custom consist found...",
        [
            [("This route contained a custom consist file that you did not already have.  Sorvane has placed "
              "it in your regular consists folder.", None)],
            [("If you get an error while starting Train Simulator, it may be due to this consist making "
              "references to trains that you do not have.  If Train Simulator does crash due to this consist, "
              "you may wish to use the \"Checkup\" feature on the Route Manager screen to prevent further "
              "troubles.", None)],
        ],
        size=10.0,
    )


def custom_message_background():
    return dialog_background("About this route:", [])


# Pack Route: the confirmation carries its whole message, the progress window
# only its title above the route name and the bar.
def pack_confirm_background():
    return dialog_background(
        "Pack this route?",
        [
            [("This option will package up a route that has already been installed into Train Simulator and "
              "will create a route file compatible with Sorvane.", None)],
            [("When the packing process is finished, click the", None), ("\"Add Routes\"", GREEN),
             ("button on the Route Manager screen to import the route into Sorvane.", None)],
            [("IMPORTANT!", RED)],
            [("Please verify that the route is working properly in Train Simulator BEFORE packing it.  This "
              "includes verifying that the route works in any season and weather.  If there is a problem with "
              "the route itself, there will still be a problem after packing.", None)],
        ],
        size=9.0,
    )


def pack_backgrounds():
    return {"frmPackConfirm": pack_confirm_background(), "frmPack": dialog_background("Packing route...", [])}


# The Checkup's two dialogs. The options dialog paints its two options with
# their explanations beside the check boxes (x 16) that the window places at
# CHECKUP_OPTION_TOPS; the progress window paints its notice above the bar.
CHECKUP_OPTION_TOPS = (77, 133)


def text_block(x, y, width, paragraphs, size, line_height):
    """Wrapped plain lines of (text, colour) runs from baseline y; the SVG and the next baseline."""
    out = ""
    for paragraph in paragraphs:
        for line in wrap(paragraph, size, width):
            out += (
                f'<text x="{x}" y="{y:.1f}" font-family="{FONT}" font-size="{size}" font-weight="bold" '
                f'text-anchor="start" xml:space="preserve">{runs(line)}</text>\n'
            )
            y += line_height
    return out, y


def report_options_background():
    defs, body = backdrop(DIALOG_W, DIALOG_H, 196)
    defs += gradient("trackdusk", "#1f3550", "#0c0e0a") + gradient("titleink", AMBER_TOP, AMBER_BOTTOM)
    body += f'<rect width="{DIALOG_W}" height="196" fill="url(#trackdusk)" fill-opacity="0.55"/>\n'
    body += f'<g opacity="0.18">{track(DIALOG_W / 2, 40, 196, 120, 10)}</g>\n'
    body += text(16, 30, "Report Options", 19, "url(#titleink)", anchor="start", spacing=0.3)
    body += f'<path d="M16 38.5 H60" stroke="{AMBER}" stroke-width="3" stroke-linecap="round"/>\n'
    intro, _ = text_block(16, 54, DIALOG_W - 32, [[(
        "Check the operations you'd like to perform.  If this is the first time you've run this feature, "
        "some settings may not be optional.", MUTED)]], 8.6, 11)
    body += intro
    options = (
        ("Identify problems and generate report?",
         [[("This will perform a full analysis of your installed activities, trains, and consists.  Please be "
            "patient as this process may take a few minutes.", TEXT)]]),
        ("View report?",
         [[("This will display the report that is generated above.", TEXT)],
          [("To see the previous report without generating a new one, uncheck the top option.", MUTED)]]),
    )
    for top, (heading_text, paragraphs) in zip(CHECKUP_OPTION_TOPS, options):
        body += text(40, top + 13, escape(heading_text), 11, AMBER, anchor="start")
        block, _ = text_block(40, top + 26, DIALOG_W - 56, paragraphs, 8.6, 11)
        body += block
    return svg(DIALOG_W, DIALOG_H, body, defs)


def activity_check_background():
    return dialog_background(
        "Checkup in progress...",
        [[("Sorvane is now performing a thorough check of the Train Simulator files.  Please be patient.  "
           "This process may take a few minutes, depending on how many files you have installed.", None)]],
        size=10.0,
    )


def checkup_backgrounds():
    return {"frmReportOptions": report_options_background(), "frmActivityCheck": activity_check_background()}


def backgrounds():
    return {
        "frmMain": main_background(),
        "frmOptions": options_background(),
        "frmRoutes": routes_background(),
        "frmZipCheck": progress_background("Initializing New Routes", 200, 152),
        "frmInitProg": progress_background("Adding New Routes", 240, 192),
        "frmCleanUp": progress_background("Setting Up Sorvane", 200, 152),
        "frmWelcome": welcome_background(),
        "frmNoAct": no_activities_background(),
        "frmCleanUpNotice": clean_notice_background(),
        "frmLoad": load_background(),
        "frmCustomConsist": custom_consist_background(),
        "frmCustomMessage": custom_message_background(),
        **pack_backgrounds(),
        **checkup_backgrounds(),
    }


# ---------------------------------------------------------------- pictures

PW, PH = 246, 184


def scene(caption):
    """A dusk landscape with a line running into it; the route picture frame's size."""
    defs = gradient("sky", "#16263a", "#a86a36") + gradient("ground", "#1d2419", "#0b0d09")
    horizon = 108
    body = f'<rect width="{PW}" height="{horizon}" fill="url(#sky)"/>\n'
    body += f'<circle cx="70" cy="{horizon - 52}" r="11" fill="#f6d08a" fill-opacity="0.8"/>\n'
    body += (
        f'<path d="M0 {horizon} Q40 {horizon - 34} 84 {horizon - 12} T160 {horizon - 18} '
        f'T{PW} {horizon - 8} V{horizon} Z" fill="#263021"/>\n'
    )
    body += f'<rect y="{horizon}" width="{PW}" height="{PH - horizon}" fill="url(#ground)"/>\n'
    body += track(PW / 2, horizon, PH, 70, 12)
    if caption:
        body += f'<rect y="{PH - 34}" width="{PW}" height="34" fill="#05080b" fill-opacity="0.72"/>\n'
        body += text(PW / 2, PH - 12, caption, 14, TEXT, spacing=0.5)
    else:
        body += text(PW - 8, 18, "SORVANE", 10, TEXT, anchor="end", spacing=3, extra='fill-opacity="0.8"')
    return svg(PW, PH, body, defs)


# Each picture: the file the program ships and what it shows.
PICTURES = {
    SHIPPED / "misc_info" / "svdefault.jpg": scene(""),
    SHIPPED / "misc_info" / "hvnone.jpg": scene("No route chosen"),
    SHIPPED / "svnoimage.jpg": scene("No preview available"),
}


# ---------------------------------------------------------------- rendering


def render_png(source, target):
    subprocess.run(["rsvg-convert", "--format", "png", "--output", str(target), str(source)], check=True)
    # The render's own time and software tags would change the bytes on every run.
    subprocess.run(["convert", str(target), "-strip", f"PNG32:{target}"], check=True)


def write(path, content):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(content, encoding="utf-8")
    return path


def resource_list(face_names, background_names):
    """The .qrc that compiles the rendered faces and backgrounds into the program."""
    lines = ['<!DOCTYPE RCC><RCC version="1.0">', '<qresource prefix="/faces">']
    lines += [f'    <file alias="{name}.png">faces/{name}.png</file>' for name in sorted(face_names)]
    lines += ["</qresource>", '<qresource prefix="/backgrounds">']
    lines += [f'    <file alias="{name}.png">backgrounds/{name}.png</file>' for name in sorted(background_names)]
    lines += ["</qresource>", "</RCC>", ""]
    return "\n".join(lines)


def main():
    face_svgs, background_svgs = faces(), backgrounds()
    for name, content in face_svgs.items():
        render_png(write(HERE / "faces" / f"{name}.svg", content), HERE / "faces" / f"{name}.png")
    for name, content in background_svgs.items():
        render_png(write(HERE / "backgrounds" / f"{name}.svg", content), HERE / "backgrounds" / f"{name}.png")
    write(HERE / "artwork.qrc", resource_list(face_svgs, background_svgs))
    for target, content in PICTURES.items():
        source = write(HERE / "pictures" / (target.stem + ".svg"), content)
        target.parent.mkdir(parents=True, exist_ok=True)
        with tempfile.TemporaryDirectory() as scratch:
            png = pathlib.Path(scratch) / "picture.png"
            subprocess.run(["rsvg-convert", "--format", "png", "--output", str(png), str(source)], check=True)
            subprocess.run(["convert", str(png), "-strip", "-quality", "90", str(target)], check=True)


if __name__ == "__main__":
    main()
