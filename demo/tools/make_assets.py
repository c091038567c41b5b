#!/usr/bin/python3
"""Makes every picture, sound and movie of the demo, from nothing but arithmetic.

Needs these Debian packages:
    python3-numpy python3-scipy python3-pil python3-cairo fonts-noto-cjk ffmpeg

What it makes is checked in, so playing the demo needs none of them.

usage: make_assets.py [scenery] [video] [cat] [interface] [sound]
"""

import sys

sys.dont_write_bytecode = True

import cat
import interface
import scenery
import sound

JOBS = {
    "scenery": scenery.make,
    "video": scenery.make_video,
    "cat": cat.make,
    "interface": interface.make,
    "sound": sound.make,
}

if __name__ == "__main__":
    if not set(sys.argv[1:]) <= set(JOBS):
        sys.exit(__doc__)
    for job in sys.argv[1:] or JOBS:
        JOBS[job]()
