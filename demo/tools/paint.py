"""A small paint box. Shapes are masks, arrays of coverage from 0 to 1, and colour goes through them."""

import re
from pathlib import Path

import cairo
import numpy as np
from PIL import Image, ImageDraw, ImageFont
from scipy import ndimage

DEMO = Path(__file__).resolve().parent.parent
WIDTH, HEIGHT = 1280, 720
SERIF = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc"


def rgb(colour):
    """'#rrggbb' as three numbers. An array of colours passes through."""
    if isinstance(colour, str):
        return np.array(list(bytes.fromhex(colour[1:])), np.float32) / 255
    return colour


def ramp(value, start, end):
    """Rises smoothly from 0 at `start` to 1 at `end`."""
    t = np.clip((value - start) / (end - start), 0, 1)
    return t * t * (3 - 2 * t)


def gradient(value, stops):
    """The colours at `value`, given {position: colour}."""
    fine = np.linspace(min(stops), max(stops), 256)
    channels = np.array([rgb(colour) for colour in stops.values()]).T
    rounded = [blur(np.interp(fine, list(stops), channel), 7) for channel in channels]
    return np.stack([np.interp(value, fine, channel) for channel in rounded], -1)


def blur(array, radius):
    return ndimage.gaussian_filter(array, radius, mode="nearest")


def noise(x, y, seed, octaves=4):
    """Smooth noise around 0, with features about one unit across."""
    grid = np.random.default_rng(seed).standard_normal((128, 128))
    x, y = np.broadcast_arrays(x, y)
    return sum(
        ndimage.map_coordinates(grid, [y * 2**n + 17 * n, x * 2**n + 31 * n], mode="grid-wrap")
        * 0.5 ** (n + 1)
        for n in range(octaves)
    )


def measure(text, size, spacing=0):
    """The width of a line of text, as Canvas.text sets it."""
    font = ImageFont.truetype(SERIF, size)
    return sum(font.getlength(letter) for letter in text) + spacing * (len(text) - 1)


class Canvas:
    """A picture that starts transparent. Its colours are premultiplied."""

    def __init__(self, width=WIDTH, height=HEIGHT):
        self.width, self.height = width, height
        self.pixels = np.zeros((height, width, 4), np.float32)
        self.y, self.x = np.mgrid[:height, :width].astype(np.float32)

    def shape(self, path, stroke=0):
        """The mask of a path in SVG's notation (M, L, C and Z), filled or stroked."""
        surface = cairo.ImageSurface(cairo.FORMAT_A8, self.width, self.height)
        pen = cairo.Context(surface)
        for verb, numbers in re.findall(r"([MLCZ])([^MLCZ]*)", path):
            draw = {"M": pen.move_to, "L": pen.line_to, "C": pen.curve_to, "Z": pen.close_path}
            draw[verb](*map(float, numbers.split()))
        pen.set_line_width(stroke)
        pen.set_line_cap(cairo.LINE_CAP_ROUND)
        pen.set_line_join(cairo.LINE_JOIN_ROUND)
        pen.stroke() if stroke else pen.fill()
        rows = np.frombuffer(surface.get_data(), np.uint8).reshape(self.height, -1)
        return rows[:, : self.width].astype(np.float32) / 255

    def text(self, text, x, y, size, anchor="m", spacing=0):
        """The mask of a line of text on the baseline `y`, with its left or middle at `x`."""
        fine = 3
        font = ImageFont.truetype(SERIF, size * fine)
        image = Image.new("L", (self.width * fine, self.height * fine))
        advances = [font.getlength(letter) + spacing * fine for letter in text]
        x = x * fine - (anchor == "m") * (sum(advances) - spacing * fine) / 2
        for letter, advance in zip(text, advances):
            ImageDraw.Draw(image).text((x, y * fine), letter, 255, font, "ls")
            x += advance
        return np.asarray(image.reduce(fine), np.float32) / 255

    def glow(self, x, y, radius, flatten=1):
        """The mask of a light that falls off with distance."""
        return np.exp(-np.hypot(self.x - x, (self.y - y) * flatten) / radius)

    def fill(self, colour, mask=1):
        cover = np.clip(np.broadcast_to(mask, self.x.shape), 0, 1)[..., None]
        self.pixels *= 1 - cover
        self.pixels[..., :3] += rgb(colour) * cover
        self.pixels[..., 3:] += cover

    def light(self, colour, mask):
        """Brightens what is already there."""
        colours, alpha = self.pixels[..., :3], self.pixels[..., 3:]
        colours += (alpha - colours) * np.clip(rgb(colour) * mask[..., None], 0, 1)

    def draw(self, other, x=0, y=0):
        area = self.pixels[y : y + other.height, x : x + other.width]
        area[:] = other.pixels + area * (1 - other.pixels[..., 3:])

    def finish(self, vignette=0.3, grain=0.008):
        """Darkens the corners and adds grain, which also keeps gradients from banding."""
        distance = np.hypot(self.x / self.width - 0.5, self.y / self.height - 0.5)
        self.fill("#0b0f24", ramp(distance, 0.35, 0.85) * vignette)
        specks = blur(np.random.default_rng(0).standard_normal(self.x.shape), 0.55)
        self.pixels[..., :3] += specks[..., None] * grain * 2
        return self

    def image(self):
        alpha = self.pixels[..., 3:]
        straight = np.concatenate([self.pixels[..., :3] / np.maximum(alpha, 1e-6), alpha], -1)
        straight *= alpha >= 0.5 / 255
        return Image.fromarray((np.clip(straight, 0, 1) * 255 + 0.5).astype(np.uint8))

    def save(self, name):
        path = DEMO / "pictures" / name
        if path.suffix == ".jpg":
            self.image().convert("RGB").save(path, quality=88, subsampling=0, optimize=True)
        else:
            self.image().save(path, optimize=True)


def box(x, y, width, height, radius=0):
    """The path of a rectangle."""
    r, k, right, bottom = radius, radius * 0.448, x + width, y + height
    return (
        f"M{x + r} {y} L{right - r} {y} C{right - k} {y} {right} {y + k} {right} {y + r}"
        f"L{right} {bottom - r} C{right} {bottom - k} {right - k} {bottom} {right - r} {bottom}"
        f"L{x + r} {bottom} C{x + k} {bottom} {x} {bottom - k} {x} {bottom - r}"
        f"L{x} {y + r} C{x} {y + k} {x + k} {y} {x + r} {y} Z"
    )


def oval(x, y, rx, ry=None):
    """The path of a circle or an ellipse."""
    ry = ry or rx
    kx, ky = rx * 0.552, ry * 0.552
    return (
        f"M{x} {y - ry} C{x + kx} {y - ry} {x + rx} {y - ky} {x + rx} {y}"
        f"C{x + rx} {y + ky} {x + kx} {y + ry} {x} {y + ry}"
        f"C{x - kx} {y + ry} {x - rx} {y + ky} {x - rx} {y}"
        f"C{x - rx} {y - ky} {x - kx} {y - ry} {x} {y - ry} Z"
    )
