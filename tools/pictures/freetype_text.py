"""Text for the sample pictures, rendered by the system's FreeType library through ctypes from
a font of the project's package list (fonts-dejavu-core), so the glyphs are real type rather
than strokes. Rendering is deterministic for one FreeType and one font file.
"""

import ctypes
import ctypes.util
from pathlib import Path

FONT_PATHS = (
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
)

FT_LOAD_RENDER = 1 << 2


class _Bitmap(ctypes.Structure):
    _fields_ = [("rows", ctypes.c_uint), ("width", ctypes.c_uint), ("pitch", ctypes.c_int),
                ("buffer", ctypes.POINTER(ctypes.c_ubyte)), ("num_grays", ctypes.c_ushort),
                ("pixel_mode", ctypes.c_ubyte), ("palette_mode", ctypes.c_ubyte), ("palette", ctypes.c_void_p)]


class _GlyphSlot(ctypes.Structure):
    _fields_ = [("library", ctypes.c_void_p), ("face", ctypes.c_void_p), ("next", ctypes.c_void_p),
                ("glyph_index", ctypes.c_uint), ("generic", ctypes.c_void_p * 2), ("metrics", ctypes.c_long * 8),
                ("linearHoriAdvance", ctypes.c_long), ("linearVertAdvance", ctypes.c_long),
                ("advance", ctypes.c_long * 2), ("format", ctypes.c_uint), ("bitmap", _Bitmap),
                ("bitmap_left", ctypes.c_int), ("bitmap_top", ctypes.c_int)]


class _Face(ctypes.Structure):
    _fields_ = [("num_faces", ctypes.c_long), ("face_index", ctypes.c_long), ("face_flags", ctypes.c_long),
                ("style_flags", ctypes.c_long), ("num_glyphs", ctypes.c_long), ("family_name", ctypes.c_char_p),
                ("style_name", ctypes.c_char_p), ("num_fixed_sizes", ctypes.c_int),
                ("available_sizes", ctypes.c_void_p), ("num_charmaps", ctypes.c_int), ("charmaps", ctypes.c_void_p),
                ("generic", ctypes.c_void_p * 2), ("bbox", ctypes.c_long * 4), ("units_per_EM", ctypes.c_ushort),
                ("ascender", ctypes.c_short), ("descender", ctypes.c_short), ("height", ctypes.c_short),
                ("max_advance_width", ctypes.c_short), ("max_advance_height", ctypes.c_short),
                ("underline_position", ctypes.c_short), ("underline_thickness", ctypes.c_short),
                ("glyph", ctypes.POINTER(_GlyphSlot))]


class Font:
    """One face of the font at a pixel height; `glyph` gives a character's coverage."""

    def __init__(self, pixel_height):
        name = ctypes.util.find_library("freetype") or "libfreetype.so.6"
        self._ft = ctypes.CDLL(name)
        path = next((p for p in FONT_PATHS if Path(p).exists()), None)
        if path is None:
            raise SystemExit("no font: install fonts-dejavu-core (scripts/packages.txt)")
        self._library = ctypes.c_void_p()
        if self._ft.FT_Init_FreeType(ctypes.byref(self._library)):
            raise SystemExit("FreeType did not start")
        self._face = ctypes.POINTER(_Face)()
        if self._ft.FT_New_Face(self._library, path.encode(), 0, ctypes.byref(self._face)):
            raise SystemExit(f"FreeType could not open {path}")
        self._ft.FT_Set_Pixel_Sizes(self._face, 0, pixel_height)

    def glyph(self, char):
        """(coverage rows of 0..1, left bearing, top above the baseline, advance), in pixels."""
        if self._ft.FT_Load_Char(self._face, ord(char), FT_LOAD_RENDER):
            raise SystemExit(f"FreeType has no glyph for {char!r}")
        slot = self._face.contents.glyph.contents
        bitmap = slot.bitmap
        rows = [[bitmap.buffer[y * bitmap.pitch + x] / 255 for x in range(bitmap.width)] for y in range(bitmap.rows)]
        return rows, slot.bitmap_left, slot.bitmap_top, slot.advance[0] // 64

    def text(self, string):
        """The coverage of a line of text, cropped to its ink: (rows, width, height)."""
        placed, pen = [], 0
        for char in string:
            rows, left, top, advance = self.glyph(char)
            placed.append((rows, pen + left, -top))
            pen += advance
        cells = {}
        for rows, x0, y0 in placed:
            for y, row in enumerate(rows):
                for x, c in enumerate(row):
                    if c > 0:
                        key = (x0 + x, y0 + y)
                        cells[key] = max(cells.get(key, 0), c)
        xs = [x for x, _ in cells]
        ys = [y for _, y in cells]
        left, top = min(xs), min(ys)
        width, height = max(xs) - left + 1, max(ys) - top + 1
        out = [[0.0] * width for _ in range(height)]
        for (x, y), c in cells.items():
            out[y - top][x - left] = c
        return out, width, height
