"""The logo, the message box, the break marks and the buttons."""

from paint import Canvas, blur, box, measure, oval, ramp

PAPER, GOLD, NIGHT = "#f6efe2", "#f0c480", "#0b0f24"


def button(name, width, height, draw):
    """A button's picture is three frames side by side: at rest, pressed, and pointed at."""
    strip = Canvas(width * 3, height)
    for n, lit in enumerate((0, 0.7, 1)):
        frame = Canvas(width, height)
        # Even where it looks empty, a frame is not quite transparent.
        frame.fill(NIGHT, 0.004)
        draw(frame, lit)
        strip.draw(frame, n * width)
    strip.save(name + ".png")


def entry_look(japanese, english):
    """How a line of a menu is drawn, lit from 0 to 1."""

    def draw(c, lit):
        fade = ramp(c.x, c.width, 40)
        c.fill(NIGHT, fade * ramp(c.x, 0, 14) * lit * 0.45)
        c.fill(GOLD, c.shape(box(14, c.height - 2, c.width, 1)) * fade * lit)
        c.fill(GOLD, c.shape(oval(20, 22, 3)) * lit + c.glow(20, 22, 5) * lit * 0.7)
        words = c.text(japanese, 38, 30, 22, "l", 3)
        c.fill(NIGHT, blur(words, 3) * 0.7)
        c.fill(GOLD if lit else PAPER, words)
        c.fill(GOLD if lit else PAPER, c.text(english, 182, 29, 15, "l", 1) * 0.85)

    return draw


def entry(name, japanese, english):
    """A line of a menu."""
    button(name, 320, 44, entry_look(japanese, english))


def greyed_entry(name, japanese, english):
    """A line of a menu that leads nowhere just now: one frame, faint, which the script shows whole."""
    c = Canvas(320, 44)
    entry_look(japanese, english)(c, 0)
    c.pixels *= 0.35
    c.save(name + ".png")


# The bar's buttons: the Japanese word, then the English one after a gap. Two kanji end at 41.
TAB_MARGIN = 12
TAB_GAP = 6


def tab_english(japanese):
    """Where the English word begins."""
    return round(TAB_MARGIN + measure(japanese, 14, 1) + TAB_GAP)


def tab_width(japanese, english):
    """As wide as its words, with as much room after them as before them."""
    return round(tab_english(japanese) + measure(english, 13, 0.4) + TAB_MARGIN)


def tab(name, japanese, english, key):
    """A button of the bar under the text. The letter that works it is gold."""
    english_at = tab_english(japanese)

    def draw(c, lit):
        c.fill(GOLD, c.shape(box(1, 2, c.width - 2, c.height - 4, 13)) * lit * 0.2)
        c.fill(PAPER, c.text(japanese, TAB_MARGIN, 20, 14, "l", 1) * (0.72 + lit))
        for text, colour in ((english, PAPER), (english[: key + 1], GOLD), (english[:key], PAPER)):
            words = c.text(text, english_at, 20, 13, "l", 0.4)
            c.pixels *= (words == 0)[..., None]
            c.fill(colour, words * (1 if colour == GOLD else 0.62 + lit))

    button(name, tab_width(japanese, english), 30, draw)
    return tab_width(japanese, english)


def skip_sign():
    """The corner's sign that skipping is on: the bar's pill, lit, after two arrowheads."""
    japanese, english = "早送り中", "Skipping"
    words = TAB_MARGIN + 19
    english_at = round(words + measure(japanese, 14, 1) + 8)
    c = Canvas(round(english_at + measure(english, 13, 0.4) + TAB_MARGIN), 30)
    pill = c.shape(box(1, 2, c.width - 2, c.height - 4, 13))
    c.fill(NIGHT, pill * 0.55)
    c.fill(GOLD, pill * 0.2)
    for x in (TAB_MARGIN, TAB_MARGIN + 7):
        c.fill(GOLD, c.shape(f"M{x} 10 L{x + 7} 15 L{x} 20 Z"))
    c.fill(GOLD, c.text(japanese, words, 20, 14, "l", 1))
    c.fill(PAPER, c.text(english, english_at, 20, 13, "l", 0.4) * 0.9)
    c.save("skip_sign.png")
    return c.width


def frame(name, width, height, radius):
    """An empty frame, for text that the script writes underneath."""

    def draw(c, lit):
        outline = box(1.5, 1.5, width - 3, height - 3, radius)
        c.fill(GOLD, c.shape(outline) * lit * 0.13)
        c.fill(GOLD if lit else PAPER, c.shape(outline, 1 + lit * 0.6) * (0.28 + lit * 0.7))

    button(name, width, height, draw)


def make():
    c = Canvas(700, 720)
    c.fill(NIGHT, ramp(c.x, 640, 60) * ramp(c.y, 410, 520) * 0.5)  # under the menu
    title = c.text("汐待駅の忘れもの", 90, 162, 58, "l", 9)
    c.fill(NIGHT, blur(title, 9) * 0.5)
    c.fill(PAPER, title + c.text("しおまちえき", 97, 98, 14, "l", 19) * 0.8)
    c.fill(GOLD, c.shape(box(94, 186, 540, 1)) * ramp(c.x, 650, 270) * 0.8)
    c.fill(PAPER, c.text("LOST AND FOUND AT SHIOMACHI", 94, 216, 16, "l", 4.5) * 0.9)
    c.save("logo.png")

    c = Canvas(620, 170)
    c.fill(PAPER, c.text("おわり", 20, 62, 46, "l", 14))
    c.fill(PAPER, c.shape(box(24, 86, 540, 1)) * ramp(c.x, 580, 200) * 0.8)
    c.fill(NIGHT, c.text("次は、あなたの物語を。", 24, 122, 19, "l", 3) * 0.8)
    c.fill(NIGHT, c.text("Now write yours. This one is demo/scripts/story.kv", 24, 150, 16, "l", 0.6) * 0.8)
    c.save("the_end.png")

    c = Canvas(1280, 290)
    c.fill(NIGHT, ramp(c.y, 0, 110) * 0.74 + ramp(c.y, 90, 290) * 0.14)
    c.save("message_box.png")

    c = Canvas(640, 200)
    c.fill(NIGHT, c.shape(box(0, 0, 640, 200, 10)) * 0.86)
    c.fill(GOLD, c.shape(box(0.5, 0.5, 639, 199, 10), 1) * 0.35)
    c.save("panel.png")
    c.fill(GOLD, c.shape(box(56, 166, 244, 1)) * 0.7)
    c.save("panel_name.png")

    # The break marks stand still, so that the engine can sleep while it waits for a click.
    c = Canvas(28, 28)
    c.fill("#e0a458", c.shape(oval(14, 16, 4), 1.6))
    c.save("breakline.png")
    c = Canvas(28, 28)
    c.fill("#e0a458", c.glow(14, 16, 4) * ramp(c.glow(14, 16, 4), 0.04, 0.2)
           + c.shape("M14 8 C15 13 17 15 22 16 C17 17 15 19 14 24 C13 19 11 17 6 16 C11 15 13 13 14 8 Z"))
    c.save("breakpage.png")

    c = Canvas(192, 108)
    c.fill(PAPER, 0.06 + c.shape(oval(96, 54, 13)) * (1 - c.shape(oval(102, 49, 11))) * 0.2)
    c.save("slot_empty.png")

    entry("entry_start", "はじめから", "Start")
    entry("entry_load", "つづきから", "Load")
    entry("entry_settings", "設定", "Settings")
    entry("entry_quit", "おわる", "Quit")
    entry("entry_back", "もどる", "Back (Esc)")
    entry("entry_title", "タイトルへ", "To the title")
    entry("entry_sign", "記入する", "Sign (Enter)")
    entry("entry_older", "前のページ", "Older (↑)")
    entry("entry_newer", "次のページ", "Newer (↓)")
    greyed_entry("entry_older_off", "前のページ", "Older (↑)")
    greyed_entry("entry_newer_off", "次のページ", "Newer (↓)")
    # The bar ends 30 pixels from the right edge, with 16 between its buttons: macros.kv places
    # them where this prints.
    tabs = [
        tab("tab_save", "保存", "Save", 0),
        tab("tab_load", "読込", "Load", 0),
        tab("tab_backlog", "履歴", "Backlog", 0),
        tab("tab_auto", "自動", "Auto", 0),
        tab("tab_skip", "早送り", "Skip", 1),
        tab("tab_settings", "設定", "Settings", 1),
        tab("tab_title", "タイトル", "Title", 0),
    ]
    left = 1280 - 30 - sum(tabs) - 16 * (len(tabs) - 1)
    print("the bar's buttons at", *(left + sum(tabs[:n]) + 16 * n for n in range(len(tabs))))
    skip_sign()
    frame("frame_choice", 600, 72, 6)
    frame("frame_slot", 800, 120, 6)
