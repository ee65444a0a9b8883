#!/usr/bin/python3
"""The translations against the sources: lupdate brings a copy of each .ts file up to date
with the program's texts, and every message of every language must then be finished, none
obsolete or missing, and each translation must hold the same %1, %2 as its source. What a
reader would trip over is checked too: a list of readings joined by commas in a language whose
numbers take a decimal comma, French punctuation without its no-break space, ASCII
punctuation in Chinese and Japanese (these two also in the desktop entry and the metainfo),
and the orbital velocity named by two terms. Every context lupdate files a message under must
be one the program looks its texts up under (window/translation_context.h): lupdate takes the
literal in each QT_TRANSLATE_NOOP, which the lookups cannot share. The web page takes every
message of these files and, from Qt's own catalogues (qtbase_XX.qm, read by lconvert beside
lupdate), the OK of its message as the window's message box shows it: each language's Qt
catalogue must have it.
Prints which translations exist and whether each is complete. The check itself is then shown
to catch each of those faults in a spoiled copy.
Usage: ts_check.py LUPDATE SOURCE_DIR LANGUAGE...
(VANTOREL_QT_TRANSLATIONS: Qt's catalogues, /usr/share/qt6/translations unless set.)"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

NAME = "l10n"
SOURCE_FOLDERS = ("window", "app")
# The contexts the lookups at run time name, each a constant of this header.
CONTEXTS = "window/translation_context.h"
CONTEXT_CONSTANT = re.compile(r'inline constexpr const char\* k\w+ = "([^"]+)";')
PLACEHOLDER = re.compile(r"%L?(\d+)")

# The message that joins the fault message's readings ("m1 was read as 0, m2 as ..."). Where
# the numbers take a decimal comma, a comma there too would make "m2 als 1,5, sma als 0" a
# puzzle: these languages' locales write a decimal comma.
JOINER = "%1, %2"
DECIMAL_COMMA = {"de", "fr", "es", "it", "pt_BR", "pl", "ru"}
# French sets a no-break space (narrow before ; ! ?) before these, and inside « », so that
# none is left alone at the start or end of a line.
FRENCH_SPACED = re.compile(r"(?<![\u00a0\u202f])[;:!?»]|«(?![\u00a0\u202f])")
# Chinese and Japanese take the full-width forms (，、：；（）。); a full stop inside a name
# or a number ("libc++ 1.0") is no punctuation.
ASCII_PUNCTUATION = re.compile(r"[,;:!?()]|\.(?!\w)")
# Addresses keep their own colons and dots.
URL = re.compile(r"\w+://\S+")
FULL_WIDTH = {"zh_CN", "ja"}
# The velocity is named by one term in its description and in the announcement.
VELOCITY_MESSAGES = (
    "Speed of a body at L1 circling the primary, in metres per second",
    "L1 is %1 metres from the secondary; orbital velocity %2 metres per second.")
VELOCITY_TERM = {"de": "Bahngeschwindigkeit", "fr": "vitesse orbitale",
                 "es": "velocidad orbital", "it": "velocità orbitale",
                 "pt_BR": "velocidade orbital", "pl": "prędkość orbitalna",
                 "ru": "орбитальная скорость", "zh_CN": "轨道速度", "ja": "軌道速度"}


def punctuation_problems(language, text, where):
    """The language's punctuation, as its typography sets it."""
    found = []
    text = URL.sub("", text)
    if language == "fr" and FRENCH_SPACED.search(text):
        found.append("no no-break space at French punctuation: " + where)
    if language in FULL_WIDTH and ASCII_PUNCTUATION.search(text):
        found.append("ASCII punctuation: " + where)
    return found


def reading_problems(language, source, text):
    """What a reader of the language would notice in one finished translation."""
    where = "%r -> %r" % (source, text)
    found = punctuation_problems(language, text, where)
    if source == JOINER and language in DECIMAL_COMMA and "," in text:
        found.append("a comma joins the readings, and is the decimal mark: " + where)
    term = VELOCITY_TERM.get(language)
    if source in VELOCITY_MESSAGES and term is not None and term.lower() not in text.lower():
        found.append("the velocity is not named %r: %s" % (term, where))
    return found


# Qt's words the web page shows, by context and source.
QT_MESSAGES = [("QPlatformTheme", "OK")]


def qt_problems(lconvert, folder, language):
    """What the page would lack of Qt's words in one language."""
    path = os.path.join(folder, "qtbase_%s.qm" % language)
    if not os.path.exists(path):
        return ["no %s (Debian's qt6-translations-l10n)" % path]
    result = subprocess.run([lconvert, "-i", path, "-of", "ts"], capture_output=True, text=True)
    if result.returncode != 0:
        return ["lconvert cannot read %s: %s" % (path, result.stderr.strip())]
    found = []
    root = ElementTree.fromstring(result.stdout)
    for context_name, source in QT_MESSAGES:
        texts = [m.find("translation") for c in root.iter("context")
                 if c.findtext("name") == context_name for m in c.iter("message")
                 if m.findtext("source") == source and not m.findtext("comment")]
        if not any(t is not None and t.text and t.get("type") is None for t in texts):
            found.append("Qt's %s lacks %s %r" % (os.path.basename(path), context_name, source))
    return found


def update(lupdate, source, folder):
    """Runs lupdate over the sources into the .ts files in folder, keeping obsolete ones."""
    files = sorted(glob.glob(os.path.join(folder, "*.ts")))
    result = subprocess.run(
        [lupdate, "-locations", "none", *[os.path.join(source, f) for f in SOURCE_FOLDERS],
         "-ts", *files], capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError("lupdate failed: " + result.stdout + result.stderr)


def program_contexts(source):
    """The contexts the program looks its texts up under."""
    with open(os.path.join(source, CONTEXTS), encoding="utf-8") as f:
        return set(CONTEXT_CONSTANT.findall(f.read()))


def problems_of(path, contexts):
    """The faults of one updated .ts file, and its count of messages."""
    found = []
    messages = 0
    root = ElementTree.parse(path).getroot()
    language = os.path.basename(path)[len("vantorel_"):-len(".ts")]
    if root.get("language") != language:
        found.append("its language is %r, not %r" % (root.get("language"), language))
    if not contexts:
        found.append("no context constant in " + CONTEXTS)
    for context in root.iter("context"):
        name = context.findtext("name")
        if contexts and name not in contexts:
            found.append("context %r is none of %s's, which the lookups name" % (name, CONTEXTS))
        for message in context.iter("message"):
            source = message.findtext("source") or ""
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "missing"
            text = (translation.text or "") if translation is not None else ""
            where = "%r" % source
            if kind in ("obsolete", "vanished"):
                found.append("obsolete: " + where)
                continue
            messages += 1
            if kind == "unfinished" or not text:
                found.append("unfinished or missing: " + where)
            elif sorted(PLACEHOLDER.findall(source)) != sorted(PLACEHOLDER.findall(text)):
                found.append("placeholders differ: %s -> %r" % (where, text))
            else:
                found.extend(reading_problems(language, source, text))
    return found, messages


def check(lupdate, source, ts_folder, languages):
    """Every problem, by language, in an up-to-date copy of the .ts files of ts_folder."""
    work = tempfile.mkdtemp(prefix="vantorel-l10n-")
    try:
        for path in glob.glob(os.path.join(ts_folder, "*.ts")):
            shutil.copy(path, work)
        report = {}
        have = {os.path.basename(p)[len("vantorel_"):-len(".ts")]
                for p in glob.glob(os.path.join(work, "vantorel_*.ts"))}
        for language in sorted(set(languages) - have):
            report[language] = (["no translations/vantorel_%s.ts" % language], 0)
        for language in sorted(have - set(languages)):
            report[language] = (["not among the languages the build compiles"], 0)
        update(lupdate, source, work)
        contexts = program_contexts(source)
        for language in sorted(have & set(languages)):
            report[language] = problems_of(os.path.join(work, "vantorel_%s.ts" % language),
                                           contexts)
        return report
    finally:
        shutil.rmtree(work, ignore_errors=True)


DESKTOP = "data/org.vantorel.Vantorel.desktop"
METAINFO = "data/org.vantorel.Vantorel.metainfo.xml"
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
# Translated desktop keys whose values are sentences (Keywords is a list split by ASCII ;).
DESKTOP_TEXTS = re.compile(r"^(GenericName|Comment)\[([A-Za-z_]+)\]=(.*)$", re.M)


def data_problems(desktop, metainfo):
    """The punctuation of the desktop entry's and the metainfo's translated texts."""
    found = []
    for key, language, text in DESKTOP_TEXTS.findall(desktop):
        found.extend(punctuation_problems(language, text, "%s[%s]=%r" % (key, language, text)))
    for element in ElementTree.fromstring(metainfo).iter():
        language = element.get(XML_LANG)
        if language is not None:
            text = "".join(element.itertext())
            found.extend(punctuation_problems(language, text, "<%s xml:lang=%s> %r" % (
                element.tag, language, text)))
    return found


# Spoiled copies, each a fault the check must report: (what, language, edit of the text).
def unfinish(text):
    return text.replace("<translation>", '<translation type="unfinished">', 1)


def drop_placeholder(text):
    return re.sub(r"(<translation>[^<]*)%2", r"\1", text, count=1)


def add_obsolete(text):
    return text.replace("</context>", "    <message>\n        <source>Gone from the sources"
                        "</source>\n        <translation>Weg</translation>\n    </message>\n"
                        "</context>", 1)


def unfinish_page_line(text):
    return re.sub(r"(<source>Source code</source>.*?)<translation>", r'\1<translation type="unfinished">',
                  text, count=1, flags=re.S)


def drop_message(text):
    return re.sub(r"\s*<message>\s*<source>Overflow</source>.*?</message>", "", text,
                  count=1, flags=re.S)


def comma_joiner(text):
    return re.sub(r"(<source>%1, %2</source>.*?<translation>)[^<]*", r"\1%1, %2", text,
                  count=1, flags=re.S)


def plain_space_in_french(text):
    return text.replace("\u202f;", " ;", 1)


def ascii_colon(text):
    return text.replace("：", ":", 1)


def speed_for_velocity(text):
    return text.replace("Bahngeschwindigkeit eines", "Geschwindigkeit eines", 1)


def replace_once(old, new):
    return lambda text: text.replace(old, new, 1)


# Spoiled sources, each a context that lupdate and the lookups would not share: (what, file,
# edit of its text, the problem expected).
SPOILED_SOURCES = [
    ("a QT_TRANSLATE_NOOP under a context no lookup names", "window/outcome_texts.cpp",
     replace_once('QT_TRANSLATE_NOOP("vantorel::Form1", "Overflow")',
                  'QT_TRANSLATE_NOOP("vantorel::Form", "Overflow")'), "context 'vantorel::Form'"),
    ("the lookups' context renamed without the texts", CONTEXTS,
     replace_once('"vantorel::Form1"', '"vantorel::Window"'), "context 'vantorel::Form1'"),
]


def spoiled_problems(lupdate, source, languages, language, path, spoil):
    """Whether SPOIL changed the file at PATH, and then LANGUAGE's problems, in a copy of the
    sources and the .ts files with that file spoiled."""
    work = tempfile.mkdtemp(prefix="vantorel-l10n-spoiled-")
    try:
        for folder in SOURCE_FOLDERS + ("translations",):
            shutil.copytree(os.path.join(source, folder), os.path.join(work, folder))
        target = os.path.join(work, path)
        with open(target, encoding="utf-8") as f:
            text = f.read()
        spoiled = spoil(text)
        with open(target, "w", encoding="utf-8") as f:
            f.write(spoiled)
        found = check(lupdate, work, os.path.join(work, "translations"), languages)[language][0]
        return spoiled != text, found
    finally:
        shutil.rmtree(work, ignore_errors=True)


SPOILED = [
    ("an unfinished translation", "de", unfinish, "unfinished"),
    ("a translation without its %2", "ja", drop_placeholder, "placeholders differ"),
    ("a message no longer in the sources", "fr", add_obsolete, "obsolete"),
    ("a message missing from a .ts file", "ru", drop_message, "unfinished or missing"),
    ("an unfinished word of the web page's own", "pl", unfinish_page_line, "unfinished"),
    ("readings joined by a comma under a decimal comma", "pl", comma_joiner, "a comma joins"),
    ("a French semicolon after an ordinary space", "fr", plain_space_in_french,
     "no no-break space"),
    ("an ASCII colon in Japanese", "ja", ascii_colon, "ASCII punctuation"),
    ("the velocity named by another term", "de", speed_for_velocity, "the velocity is not"),
]


def main():
    lupdate, source, languages = sys.argv[1], sys.argv[2], sys.argv[3:]
    passed = failed = 0
    if not os.access(lupdate, os.X_OK):
        print("%s: FAIL: lupdate not found (%s); install qt6-l10n-tools" % (NAME, lupdate))
        print("%s: 0 passed, 1 failed" % NAME)
        return 1
    ts_folder = os.path.join(source, "translations")
    lconvert = os.path.join(os.path.dirname(os.path.realpath(lupdate)), "lconvert")
    qt_folder = os.environ.get("VANTOREL_QT_TRANSLATIONS", "/usr/share/qt6/translations")

    report = check(lupdate, source, ts_folder, languages)
    for language, (found, messages) in sorted(report.items()):
        if found:
            failed += 1
            print("%s: FAIL: %s: %d messages, %d problems:" % (NAME, language, messages,
                                                               len(found)))
            for problem in found:
                print("%s:     %s" % (NAME, problem))
        elif messages == 0:
            failed += 1
            print("%s: FAIL: %s: lupdate found no messages" % (NAME, language))
        else:
            passed += 1
            print("%s: %s: complete, %d messages translated" % (NAME, language, messages))

    for language in languages:
        found = qt_problems(lconvert, qt_folder, language)
        if found:
            failed += 1
            print("%s: FAIL: %s: %s" % (NAME, language, "; ".join(found)))
        else:
            passed += 1
            print("%s: %s: Qt's catalogue has the words the web page takes" % (NAME, language))
    # A Qt catalogue without the OK.
    work = tempfile.mkdtemp(prefix="vantorel-l10n-qt-")
    try:
        spoiled_ts = os.path.join(work, "qtbase_de.ts")
        with open(spoiled_ts, "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" '
                    'language="de"><context><name>QPlatformTheme</name><message><source>Cancel'
                    '</source><translation>Abbrechen</translation></message></context></TS>\n')
        subprocess.run([lconvert, "-i", spoiled_ts, "-o", os.path.join(work, "qtbase_de.qm")],
                       check=True, capture_output=True)
        found = qt_problems(lconvert, work, "de")
        if any("lacks QPlatformTheme 'OK'" in p for p in found):
            passed += 1
            print("%s: the check reports a Qt catalogue without the page's OK" % NAME)
        else:
            failed += 1
            print("%s: FAIL: the check misses a Qt catalogue without the OK: %r" % (NAME, found))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    with open(os.path.join(source, DESKTOP), encoding="utf-8") as f:
        desktop = f.read()
    with open(os.path.join(source, METAINFO), encoding="utf-8") as f:
        metainfo = f.read()
    found = data_problems(desktop, metainfo)
    if found:
        failed += 1
        print("%s: FAIL: the desktop entry and metainfo: %d problems:" % (NAME, len(found)))
        for problem in found:
            print("%s:     %s" % (NAME, problem))
    else:
        passed += 1
        print("%s: the desktop entry and metainfo are punctuated as each language sets it" % NAME)
    # The same with French guillemets spaced by ordinary spaces, and a Chinese ASCII comma.
    spoiled = data_problems(desktop.replace("求两个天体的", "求两个天体的,", 1),
                            metainfo.replace("«\u00a0", "« ", 1))
    if len([p for p in spoiled if p not in found]) == 2:
        passed += 1
        print("%s: the check reports French guillemets and a Chinese comma in the data" % NAME)
    else:
        failed += 1
        print("%s: FAIL: the check misses faults in the data: %r" % (NAME, spoiled))

    spoiled = [(what, language, "translations/vantorel_%s.ts" % language, spoil, expected)
               for what, language, spoil, expected in SPOILED]
    spoiled += [(what, languages[0], path, spoil, expected)
                for what, path, spoil, expected in SPOILED_SOURCES]
    for what, language, path, spoil, expected in spoiled:
        changed, found = spoiled_problems(lupdate, source, languages, language, path, spoil)
        if changed and any(p.startswith(expected) for p in found):
            passed += 1
            print("%s: the check reports %s" % (NAME, what))
        else:
            failed += 1
            print("%s: FAIL: the check misses %s: %r" % (NAME, what, found))

    print("%s: %d passed, %d failed" % (NAME, passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
