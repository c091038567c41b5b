"""The stationmaster: a body without a face, still faces to lay over it, and one that blinks."""

import io
import struct

import numpy as np

from paint import DEMO, Canvas, blur, gradient, oval, ramp

INK, GOLD, NAVY = "#3a2f45", "#e3b565", "#27305c"
FACE_SIZE = (200, 110)  # scripts/main.kv lays it at (130, 205) of the body


def both(mask):
    """A shape drawn on the left, together with its mirror image."""
    return np.maximum(mask, mask[:, ::-1])


def body():
    c = Canvas(460, 620)

    def solid(mask, colour, shade, depth=14):
        """Fills a shape, lit by a lamp at its upper left."""
        c.fill(colour, mask)
        c.fill(shade, mask * (1 - blur(np.roll(mask, (-depth, -depth), (0, 1)), depth * 0.7)) * 0.8)
        c.fill("#ffd9a0", mask * (1 - blur(np.roll(mask, (2, 4), (0, 1)), 1.5)) * 0.55)

    tail = c.shape("M340 600 C430 590 436 520 408 474 C388 440 398 408 424 404", 34)
    solid(tail, gradient(c.y, {430: "#c98f62", 470: "#f1e6d6"}), "#9c93b4", 8)
    coat = c.shape("M160 320 C110 370 92 500 84 640 L376 640 C368 500 350 370 300 320 Z")
    solid(coat, "#222a52", "#12162f", 24)
    cape = both(c.shape("M231 320 L156 322 C108 350 78 430 66 492 C120 522 190 520 216 508 L231 380 Z"))
    c.fill("#0d1026", blur(np.roll(cape, 10, 0), 7) * coat * 0.8)
    solid(cape, gradient(c.y, {320: "#36427a", 520: NAVY}), "#171c3c", 20)
    c.fill(GOLD, both(c.shape("M72 479 C122 507 184 506 206 497 L222 384", 2)) * 0.8)
    solid(c.shape("".join(oval(230, y, 8) for y in (536, 584))), GOLD, "#96683a", 3)

    solid(c.shape("M256 350 C292 380 300 420 298 452 L262 458 C264 420 256 390 236 366 Z"),
          "#b8503f", "#6d2c3a", 7)
    solid(c.shape("M146 312 C130 340 150 378 230 380 C310 378 330 340 314 312 Z"),
          "#cf5f48", "#7c3140", 10)
    c.fill("#7c3140", c.shape("M160 348 C200 368 262 368 304 344", 2) * 0.5)

    head = both(c.shape(
        "M231 132 L186 134 C160 104 132 80 110 72 C96 100 94 150 106 188 C94 212 88 236 88 256"
        "L78 266 L91 272 L85 285 L100 287 C124 326 180 340 231 340 Z"))
    c.fill("#3c1c30", blur(np.roll(head, 9, 0), 5) * c.pixels[..., 3] * 0.55)
    fur = Canvas(c.width, c.height)
    fur.fill("#f7eee0")
    fur.fill("#d59c68", blur(c.shape("M250 120 C254 190 300 218 380 214 L380 50 Z"), 1.5))
    fur.fill("#6a5a68", blur(c.shape("M196 120 C180 168 140 192 80 196 L80 50 Z"), 1.5))
    solid(head, fur.pixels[..., :3], "#a79bb8", 13)
    c.fill("#e3a59e", blur(both(c.shape("M117 96 C134 106 150 122 162 140 C144 146 128 156 118 168"
                                        "C112 144 112 116 117 96 Z")), 1.5) * 0.9)
    c.fill("#f0a092", blur(both(c.shape(oval(142, 280, 21, 11))), 8) * 0.55)
    whiskers = "M128 272 C100 262 70 260 44 264 M128 283 C100 281 72 286 50 296"
    c.fill("#fff6e8", both(c.shape(whiskers, 1.5)) * 0.85)
    c.fill("#a79bb8", both(c.shape(whiskers, 1.5)) * head)

    peak = c.shape("M166 146 L166 152 C170 190 290 190 294 152 L294 146 Z")
    c.fill("#5d5070", blur(np.roll(peak, 8, 0), 5) * 0.45)
    solid(c.shape("M168 132 C146 116 150 100 176 90 C210 76 250 76 284 90 C310 100 314 116 292 132 Z"),
          "#36427a", "#171c3c", 9)
    solid(peak, "#171a33", "#0b0d1e", 4)
    solid(c.shape("M166 128 C200 120 260 120 294 128 L294 154 C260 148 200 148 166 154 Z"),
          "#b8503f", "#6d2c3a", 4)
    c.fill(GOLD, c.shape("M167 152 C200 146 260 146 293 152 M167 129 C200 121 260 121 293 129", 2.5))
    c.fill(GOLD, c.shape(oval(230, 102, 12)) - c.shape(oval(236, 98, 10)))
    c.fill("#4a4a80", c.pixels[..., 3] ** 8 * ramp(c.x + c.y * 0.4, 200, 640) * 0.22)
    return c


def face(opening=1.0, smile=False, downcast=False):
    c = Canvas(*FACE_SIZE)
    if smile:
        c.fill(INK, both(c.shape("M26 48 C36 28 58 28 68 48", 4.5)))
    elif opening == 0:
        c.fill(INK, both(c.shape("M24 44 C36 56 58 56 70 46", 4)))
    else:
        top = 50 - 40 * opening
        lid = f"M23 {46 if downcast else 40} C32 {top + 6 * downcast} 64 {top} 71 46"
        eye = both(c.shape(lid + "C64 66 28 68 23 42 Z"))
        c.fill(gradient(c.y, {22: "#a86a30", 60: "#f6cd72"}), eye)
        c.fill("#241d36", both(c.shape(oval(49, 42 + 4 * downcast, 11, 17))) * eye)
        c.fill("#ffffff", c.shape(oval(43, 35, 4.5) + oval(145, 35, 4.5)) * eye)
        c.fill("#ffffff", c.shape(oval(55, 51, 2) + oval(157, 51, 2)) * eye * 0.7)
        c.fill(INK, both(c.shape(lid, 3.5)))
    c.fill("#d9857f", c.shape("M91 66 C94 62 106 62 109 66 C108 71 103 75 100 75 C97 75 92 71 91 66 Z"))
    if smile:
        c.fill("#c9686a", c.shape("M89 87 L100 82 L111 87 C110 104 90 104 89 87 Z"))
    mouth = "M100 75 L100 80 " + ("C98 85 92 87 86 89" if downcast else "C97 90 83 90 79 82")
    c.fill(INK, both(c.shape(mouth, 2.2)) * 0.9)
    return c


def bits(*fields):
    """Pairs of a width and a value, packed from the highest bit down."""
    text = "".join(format(value % 2**width, f"0{width}b") for width, value in fields)
    text += "0" * (-len(text) % 8)
    return int(text, 2).to_bytes(len(text) // 8, "big")


def movie(pictures, frames):
    """A movie file that shows pictures[n] for each n of `frames`."""

    def record(code, data=b""):
        return struct.pack("<HI", code << 6 | 63, len(data)) + data

    twip = 20
    width, height = (side * twip for side in FACE_SIZE)
    bounds = bits((5, 16), (16, 0), (16, width), (16, 0), (16, height))
    edges = [field for dx, dy in ((width, 0), (0, height), (-width, 0), (0, -height))
             for field in ((2, 3), (4, 14), (1, 1), (16, dx), (16, dy))]
    data = bounds + struct.pack("<BBH", 0, 60, len(frames)) + record(69, struct.pack("<I", 8))

    # Each picture (record 21) fills a rectangle of its own (record 2).
    for n, picture in enumerate(pictures):
        png = io.BytesIO()
        picture.image().save(png, "PNG", optimize=True)
        data += record(21, struct.pack("<H", 100 + n) + png.getvalue())
        fill = struct.pack("<BBH", 1, 0x41, 100 + n)
        fill += bits((1, 1), (5, 22), (22, twip << 16), (22, twip << 16), (1, 0), (5, 0))
        outline = bits((4, 1), (4, 0), (6, 0b000100), (1, 1), *edges, (6, 0))
        data += record(2, struct.pack("<H", 1 + n) + bounds + fill + b"\0" + outline)

    # A rectangle is placed (record 26) only when it changes, so most frames repaint nothing.
    for shown, wanted in zip([None] + frames, frames):
        if wanted != shown:
            data += record(26, struct.pack("<BHH", 2 if shown is None else 3, 1, 1 + wanted))
        data += record(1)
    data += record(0)
    return b"FWS\x0a" + struct.pack("<I", 8 + len(data)) + data


def make():
    body().save("cat.png")
    face(smile=True).save("cat_smile.png")
    face(0.55, downcast=True).save("cat_downcast.png")
    blink = [1] * 2 + [2] * 5 + [1] * 3
    frames = [0] * 80 + blink + [0] * 200 + blink + [0] * 10 + blink + [0] * 110
    (DEMO / "pictures" / "cat_blink.swf").write_bytes(movie([face(), face(0.45), face(0)], frames))
