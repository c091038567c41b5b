"""The backgrounds, the rule pictures of the wipes, and the video."""

import subprocess
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, replace

import numpy as np
from PIL import Image
from scipy import ndimage

from paint import DEMO, HEIGHT, WIDTH, Canvas, blur, box, gradient, noise, oval, ramp, rgb

HORIZON = 410
LAMP = "#ffc37a"


@dataclass
class Hour:
    sky: tuple  # five colours, from the zenith down to the horizon
    cloud: str
    cloud_light: str
    shadow: str  # of whatever stands against the sky
    sun: tuple  # x, y and radius; at night it is the moon
    sunlight: str
    stars: float
    seed: int


DUSK = Hour(("#171d45", "#35407c", "#8a6a9c", "#ec9a8c", "#ffd9a0"),
            "#4c4577", "#ffb094", "#191733", (585, 392, 17), "#ffbf80", 0.55, 3)
NIGHT = Hour(("#070c24", "#0f1c44", "#1c3566", "#33598a", "#6489a8"),
             "#1b2b55", "#7f9cc4", "#090d20", (300, 130, 21), "#7f9fd0", 1, 11)
DAWN = Hour(("#3f5f96", "#7597bf", "#bcc0d2", "#f6cdbd", "#ffefc9"),
            "#9a98b8", "#ffe2c8", "#2b3152", (400, 398, 19), "#ffd9a0", 0, 8)


def sky(hour):
    c = Canvas()
    c.fill(gradient(c.y / HORIZON, dict(zip((0, 0.3, 0.6, 0.84, 1), hour.sky))))

    random = np.random.default_rng(hour.seed)
    stars = np.zeros_like(c.x)
    stars[random.integers(0, HORIZON, 1100), random.integers(0, WIDTH, 1100)] = (
        random.random(1100) ** 7 * 3.5 + 0.16)
    height = ramp(c.y, HORIZON * hour.stars + 1, -60) * hour.stars
    c.light("#e8eeff", (blur(stars, 0.6) * 2 + blur(stars, 2.5) * 2) * height)

    x, y, radius = hour.sun
    c.light(hour.sunlight, c.glow(x, y, 230, 1.7) * 0.55 + c.glow(x, y, 45) * 0.6)
    c.fill("#fff6e0", blur(c.shape(oval(x, y, radius)), 0.8))

    # The clouds lie on a ceiling seen in perspective, and are lit from below.
    depth = 1 / (np.maximum(HORIZON - c.y, 0) / HORIZON + 0.16)
    across = (c.x - WIDTH / 2) / WIDTH * depth * 1.7
    density = noise(across + depth * 0.3, depth * 2.6, hour.seed, 6)
    cover = ramp(density, 0.12, 0.75) * ramp(c.y, 30, 240) * ramp(c.y, HORIZON, HORIZON - 50)
    underside = ramp(blur(density - np.roll(density, -6, 0), 1.5), -0.1, 0.4)
    c.fill(hour.cloud, cover * 0.75)
    c.fill(hour.cloud_light, cover * underside * (0.3 + c.glow(x, y, 420)))

    for seed, centre, reach, rise, haze in ((1, 90, 300, 44, 0.3), (2, -20, 210, 30, 0.52),
                                            (3, 1240, 260, 24, 0.3)):
        ridge = ramp(abs(c.x - centre), reach, 0) * rise * (1 + 0.4 * noise(c.x / 90, 0, seed))
        c.fill(hour.shadow, ramp(c.y - HORIZON + ridge, -1, 1) * haze * ramp(ridge, 0, 2))
    return c


def swell(c):
    """Two patterns of ripples, which shrink towards the horizon."""
    depth = 1 / (np.maximum(c.y - HORIZON, 0) / HEIGHT + 0.035)
    return [noise((c.x - WIDTH / 2) / 900 * depth, depth * 9, seed, 3) for seed in (5, 6)]


def seascape(hour, things, above=None, ripples=None):
    """Sky and calm water with `things` standing in it: pairs of a canvas and its waterline."""
    above = above or sky(hour)
    c = Canvas()
    ripple, sparkle = ripples or swell(c)
    rows = np.arange(HEIGHT)
    mirror = Canvas()
    mirror.pixels = above.pixels[np.clip(2 * HORIZON - rows - 1, 0, HORIZON - 1)]
    for thing, waterline in things:
        image = Canvas()
        image.pixels = thing.pixels[np.clip(2 * waterline - rows, 0, HEIGHT - 1)]
        image.pixels *= (rows >= waterline)[:, None, None]
        mirror.draw(image)

    near = np.clip((c.y - HORIZON) / (HEIGHT - HORIZON), 0, 1)
    where = [np.maximum(c.y + ripple * (3 + 20 * near), HORIZON), c.x + sparkle * (2 + 13 * near)]
    c.fill(np.stack([
        ndimage.map_coordinates(blur(mirror.pixels[..., n], (2, 0.8)), where, order=1, mode="nearest")
        for n in range(3)], -1))
    c.fill(hour.sky[0], 0.17 + 0.3 * near + 0.07 * ripple)
    path = np.exp(-(((c.x - hour.sun[0]) / (22 + 120 * near)) ** 2))
    c.light("#ffe9c4", ramp(sparkle + path * 0.55, 0.65, 1.25) * path * (0.85 - 0.6 * near))
    c.fill(above.pixels[..., :3], c.y < HORIZON)
    c.light(hour.sky[4], np.exp(-abs(c.y - HORIZON) / 9) * 0.16)
    for thing, _ in things:
        c.draw(thing)
    return c


def poles(hour, xs, top, waterline, weight):
    c = Canvas()
    posts = "".join(f"M{x} {waterline} L{x} {top} M{x - 6 * weight} {top + 5 * weight}"
                    f"L{x + 6 * weight} {top + 5 * weight}" for x in xs)
    wires = "".join(
        f"M{a} {y} C{a + (b - a) / 3} {y + 9 * weight} {b - (b - a) / 3} {y + 9 * weight} {b} {y}"
        for a, b in zip(xs, xs[1:]) for y in (top + 1, top + 5 * weight))
    c.fill(hour.shadow, c.shape(posts, weight) * 0.9 + c.shape(wires, 0.7) * 0.55)
    c.fill(hour.shadow, c.shape(box(0, waterline - weight, WIDTH, weight)) * 0.8)
    return c, waterline


def station(hour):
    c = Canvas()
    c.fill(LAMP, c.shape("M770 288 L690 452 L870 452 L786 288 Z") * ramp(c.y, 470, 270) * 0.16)
    platform = box(690, 450, 520, 11) + "M690 455 L690 478 L648 478 L648 472 L662 472 L662 464 L676 464 L676 455 Z"
    platform += "".join(box(x, 460, 9, 18) for x in range(704, 1210, 62))
    shelter = "M900 338 L935 308 L1140 308 L1178 338 L1178 343 L900 343 Z" + box(1108, 292, 9, 18)
    shelter += box(1030, 342, 124, 109) + box(922, 342, 5, 109)
    bench = box(944, 428, 70, 4) + box(944, 411, 70, 3) + box(944, 418, 70, 3)
    lines = ("M950 411 L950 450 M1008 411 L1008 450 M925 366 L948 343 M1030 364 L1010 343"
             "M742 450 L742 290 C742 266 778 262 778 280 M812 450 L812 404 M868 450 L868 404"
             "M1154 424 L1206 424 M1180 424 L1180 450 M1206 424 L1206 450")
    shade = "M763 290 C766 277 790 277 793 290 Z"
    for part in (platform, shelter, bench, shade):
        c.fill(hour.shadow, c.shape(part))
    c.fill(hour.shadow, c.shape(lines, 3))
    c.fill("#d8c3ad", c.shape(box(806, 384, 68, 32, 2)))
    c.fill(hour.shadow, c.text("しおまち", 840, 402, 13) + c.shape(box(806, 407, 68, 3)) * 0.6)
    panes = "".join(box(1056 + 25 * i, 366 + 23 * j, 22, 20) for i in range(3) for j in range(2))
    c.fill(gradient(c.y, {366: "#ffe2a8", 410: "#f5a25c"}), c.shape(panes))
    c.fill(LAMP, c.shape(box(690, 450, 520, 2)) * c.glow(778, 450, 90))
    c.fill(LAMP, c.glow(778, 293, 26) * 0.8 + c.glow(1092, 388, 42) * 0.4)
    c.fill("#fff6e0", c.shape(oval(778, 293, 6, 4)))
    return c, 478


def station_view(hour):
    return seascape(hour, [poles(hour, range(-90, 1500, 205), 372, 436, 1.8), station(hour)])


def headland(hour):
    """The house above the harbour, with its one lit window."""
    c = Canvas()
    slope = 468 - ramp(c.x, 590, 1010) * 150 - ramp(c.x, 1000, 1400) * 36
    ground = slope + noise(c.x / 46, 0, 4, 5) * 9 * ramp(abs(c.x - 1010), 70, 150)
    land = ramp(c.y - ground, -1, 1) * (c.y < 466)
    c.fill(gradient(c.y, {280: hour.shadow, 470: "#454d75"}), land)
    house = "M932 284 L962 250 L1056 250 L1090 284 L1072 286 L1072 330 L950 330 L950 286 Z"
    c.fill(hour.shadow, c.shape(house + box(958, 245, 102, 6, 2)))
    c.fill(hour.shadow, c.shape("M1160 320 C1166 280 1150 250 1164 200 M1158 256 L1122 216"
                                "M1160 240 L1200 206", 6))
    crown = np.hypot((c.x - 1164) / 104, (c.y - 188) / 62)
    c.fill(hour.shadow, ramp(noise(c.x / 20, c.y / 13, 9) * 0.42 - crown, -0.9, -0.85))
    c.fill(hour.shadow, c.shape("M880 352 L880 232 M868 244 L892 244", 2.5))
    c.fill(hour.shadow, c.shape("M880 240 C900 262 930 268 946 268", 0.8))
    c.fill("#ffdc9c", c.shape(box(972, 292, 13, 22) + box(987, 292, 13, 22)))
    c.fill(LAMP, c.glow(986, 302, 22) * 0.6)
    gulls = "".join(f"M{x - s} {y - s / 3} C{x - s / 2} {y - s / 2} {x} {y - s / 4} {x} {y}"
                    f"C{x} {y - s / 4} {x + s / 2} {y - s * 0.7} {x + s} {y - s / 2}"
                    for x, y, s in ((560, 210, 11), (604, 238, 8), (530, 256, 6)))
    c.fill(hour.shadow, c.shape(gulls, 1.5) * 0.8)
    return c, 466


def carriage():
    c = seascape(DUSK, [])
    c.pixels = np.roll(c.pixels, -70, 0)
    windows = c.shape("".join(box(x, 130, 340, 300, 26) for x in (-300, 85, 470, 855, 1240)))
    c.fill(gradient(c.y, {0: "#14122b", 300: "#292243", 720: "#15122a"}), 1 - windows)
    c.light("#ff9f78", (blur(windows, 2.5) * 0.7 + blur(windows, 34) * 0.4) * (1 - windows))
    c.fill("#1d1935", c.shape(box(0, 214, WIDTH, 6)) * windows)
    seats = c.shape("".join(box(x, 462, 378, 130, 22) + box(x - 2, 590, 382, 54, 18)
                            for x in (-319, 66, 451, 836, 1221)))
    c.fill(gradient(c.y, {462: "#5b3550", 585: "#27193a", 600: "#59344e", 644: "#1d152f"}), seats)
    c.light("#ff9f78", np.clip(seats - np.roll(seats, 3, 0), 0, 1) * 0.45)
    straps = "M0 52 L1280 52" + "".join(
        f"M{x} 52 L{x - 4} 146" + oval(x - 5, 168, 21) for x in range(150, WIDTH, 196))
    c.fill("#110f25", c.shape(straps, 6))
    c.light(DUSK.sunlight, c.glow(585, 322, 190) * 0.22)
    return c


def storeroom():
    """Shelves of jars, each with a small light in it."""
    c = Canvas()
    c.fill(gradient(c.y, {0: "#0d1029", 380: "#1d1c3c", 720: "#0e0e24"}))
    random = np.random.default_rng(12)
    sparks = {colour: np.zeros_like(c.x) for colour in (LAMP, "#ff9c86", "#8fc8e8")}
    for shelf in (138, 288, 438, 588, 738):
        jars = corks = labels = shines = ""
        x = random.uniform(-20, 20)
        while x < WIDTH:
            w, h = random.uniform(34, 62), random.uniform(50, 102)
            neck, top = w * random.uniform(0.35, 0.7), shelf - h
            jars += box(x, top, w, h, 13) + box(x + (w - neck) / 2, top - 7, neck, 8)
            corks += box(x + (w - neck) / 2 - 1, top - 14, neck + 2, 8, 2)
            shines += f"M{x + 7} {top + 15} L{x + 7} {top + h * 0.55}"
            if random.random() < 0.5:
                labels += box(x + w - 19, shelf - 36, 11, 27, 1)
            row, column = int(top + h * random.uniform(0.35, 0.65)), int(x + w / 2)
            if row < HEIGHT and 0 <= column < WIDTH and random.random() < 0.85:
                colour = random.choice(list(sparks), p=(0.68, 0.14, 0.18))
                sparks[colour][row, column] = random.uniform(0.25, 1)
            x += w + random.choice((9, 14, 22, 60), p=(0.4, 0.3, 0.2, 0.1))
        glass = c.shape(jars)
        c.light("#7f8fc8", glass * (0.08 + 0.5 * (1 - blur(glass, 2))))
        for colour, points in sparks.items():
            c.light(colour, blur(points, 17) * 1500 * glass)
        c.light("#ffffff", c.shape(shines, 2) * 0.2)
        c.fill("#6b4e48", c.shape(corks))
        c.fill("#c9b49c", c.shape(labels) * 0.55)
        c.fill("#07081a", blur(c.shape(box(0, shelf + 8, WIDTH, 20)), 9) * 0.8)
        c.fill("#2b2036", c.shape(box(0, shelf, WIDTH, 12)))
        c.light(LAMP, c.shape(box(0, shelf, WIDTH, 2)) * 0.2)
    for colour, points in sparks.items():
        c.light(colour, blur(points, 44) * 2300 + blur(points, 6) * 260)
        c.light("#ffffff", blur(points, 2.4) * 50)
    # Out of focus towards the sides, so that the eye stays in the middle.
    c.fill(blur(c.pixels[..., :3], (3.5, 3.5, 0)), ramp(abs(c.x - 560), 220, 620))
    return c


def paper():
    c = Canvas()
    c.fill(gradient(c.y, {0: "#171934", 720: "#0e0e24"}))
    c.light(LAMP, c.glow(640, 330, 420) * 0.4)
    sheet = c.shape(box(190, 40, 900, 622, 3))
    c.fill("#05060f", blur(np.roll(sheet, 8, 0), 12) * 0.7)
    c.fill(rgb("#f3e8d2") + noise(c.x / 5, c.y / 14, 2)[..., None] * 0.012, sheet)
    c.fill("#b8926a", sheet * (ramp(c.glow(600, 300, 500), 0.75, 0.1) * 0.3))
    for fold in (490, 790):
        c.fill("#8a7058", sheet * (c.x > fold) * np.exp(-abs(c.x - fold) / 14) * 0.09)
    rules = "".join(f"M{x + 0.5} 82 L{x + 0.5} 620" for x in range(256, 1025, 64))
    c.fill("#b5604e", c.shape(rules, 1) * 0.3 + c.shape(box(256.5, 82.5, 768, 538), 1.5) * 0.4)
    return c


def save_rule(name, order):
    """A wipe shows the new picture first where its rule is darkest."""
    levels = (order - order.min()) / np.ptp(order) * 255
    Image.fromarray(levels.astype(np.uint8)).save(DEMO / "pictures" / name, optimize=True)


def make():
    station_view(DUSK).finish().save("bg_dusk.jpg")
    station_view(NIGHT).finish().save("bg_night.jpg")
    seascape(DAWN, [headland(DAWN)]).finish(0.2).save("bg_dawn.jpg")
    carriage().finish().save("bg_carriage.jpg")
    storeroom().finish(0.6).save("bg_storeroom.jpg")
    paper().finish(grain=0.005).save("bg_letter.jpg")
    c = Canvas()
    save_rule("rule_tide.png", c.x / WIDTH + noise(c.x / 700, c.y / 70, 1, 2) * 0.1)
    save_rule("rule_light.png", np.hypot(c.x - 640, c.y - 330))


def train():
    c = Canvas()
    for x in (520, 706):
        c.fill(NIGHT.shadow, c.shape(box(x, 424, 180, 42, 9)) + c.shape(box(x - 6, 440, 8, 20)))
        c.fill(NIGHT.shadow, c.shape("".join(oval(x + dx, 468, 6) for dx in (22, 38, 142, 158))))
        windows = c.shape("".join(box(x + 12 + 23 * n, 433, 17, 15, 2) for n in range(7)))
        c.fill(LAMP, blur(windows, 9) * 0.7)
        c.fill("#ffe0a6", windows)
    c.fill(NIGHT.shadow, c.shape("M600 424 L612 412 L600 400 M592 400 L610 400", 1.5))
    ahead = np.maximum(520 - c.x, 0)
    beam = np.exp(-(((c.y - 455) / (3 + ahead * 0.06)) ** 2)) * ramp(ahead, 300, 0) * (c.x < 521)
    c.fill("#ffe9c4", beam * 0.55 + c.glow(520, 455, 6))
    return c


def make_video(seconds=6, rate=24):
    """The train crosses the sea while night turns into morning."""
    encoder = subprocess.Popen(
        f"ffmpeg -v error -y -f rawvideo -pix_fmt rgba -s {WIDTH}x{HEIGHT} -r {rate} -i - "
        "-c:v libx264 -preset slow -crf 23 -x264-params aq-mode=3 -pix_fmt yuv420p -bitexact".split()
        + [DEMO / "video" / "crossing.mp4"], stdin=subprocess.PIPE)
    night, dawn, carriages = sky(NIGHT), sky(DAWN), train()
    line = poles(NIGHT, range(-150, 1600, 290), 386, 476, 2.4)
    a, b = swell(night)

    def frame(number):
        t = number / (seconds * rate - 1)
        morning = float(ramp(t, 0.2, 1.15))
        above, moved = Canvas(), Canvas()
        above.pixels = night.pixels + (dawn.pixels - night.pixels) * morning
        sun = (np.interp(morning, (0, 1), (NIGHT.sun[0], DAWN.sun[0])), 0, 0)
        moved.pixels = np.roll(carriages.pixels, 380 - 4 * number, 1)
        cos, sin = np.cos(t * 9), np.sin(t * 9)
        c = seascape(replace(NIGHT, sun=sun), [line, (moved, 476)], above,
                     (a * cos + b * sin, b * cos - a * sin)).finish(grain=0.003)
        c.fill("#000000", 1 - ramp(t, 0, 0.1) * ramp(t, 1, 0.9))
        return c.image().tobytes()

    with ThreadPoolExecutor(4) as workers:
        encoder.stdin.writelines(workers.map(frame, range(seconds * rate)))
    encoder.stdin.close()
    if encoder.wait():
        raise RuntimeError("ffmpeg could not write the video")
