"""Firefox ESR, headless, driven through WebDriver BiDi (its own, over a WebSocket: no driver
program): the title and a solved level's replay pixel for pixel, the keys, and its frame rate,
held to Chromium's floor. The checks are the Chromium stage's own, run in the other browser."""
from controls import test_pause_keys_and_hidden, test_remapping, test_volume_kept
from pixels import test_replay, test_title
from play import test_frame_rate, test_keys

CHECKS = [
    ("Firefox: the title, pixel for pixel", test_title),
    ("Firefox: a solved level's replay, pixel for pixel and state for state", test_replay),
    ("Firefox: keys start and steer, ESC quits", test_keys),
    ("Firefox: frame rate", test_frame_rate),
    ("Firefox: keys remapped, kept and restored; Enter starts", test_remapping),
    ("Firefox: pause by key and on a hidden page; the on-screen Quit asks", test_pause_keys_and_hidden),
    ("Firefox: the volume and the sound off kept", test_volume_kept),
]
