"""What the voice tools share about words: festival's voice, the pronunciations it
gets wrong and is taught here, and the phones it says for a word."""
import re

from contentlib import run, scratch

VOICE = "voice_cmu_us_slt_arctic_hts"
# The voice a little slower than festival's own pace: young children follow it
# better, and so does a recogniser.
SPEED = 1.0

NUMBER_WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
                "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen",
                "eighteen", "nineteen", "twenty"]

# Words festival misreads, as its syllables of phones with their stress. Without these
# it spells "grr" as G-R-R, draws "baa" out into two vowels and says "air-ah-plane".
LEXICON = {
    "grr": [["g", "er", 1]],
    "baa": [["b", "aa", 1]],
    "maa": [["m", "aa", 1]],
    "aeroplane": [["eh", "r", 1], ["ow", 0], ["p", "l", "ey", "n", 0]],
}


def voice_scheme():
    """Festival commands that choose the voice, set its pace and teach it the words of
    LEXICON."""
    commands = [f"({VOICE})", f"(set! hts_engine_params (append hts_engine_params '((\"-r\" {SPEED}))))"]
    for word, syllables in LEXICON.items():
        parts = " ".join(f"(({' '.join(s[:-1])}) {s[-1]})" for s in syllables)
        commands.append(f"(lex.add.entry '(\"{word}\" nil ({parts})))")
    return commands


def scheme_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def festival_phones(words):
    """The phones festival says for each word, taught words included, without pauses."""
    script = [*voice_scheme(),
              "(define (phones_of word)",
              "  (let ((utt (eval (list 'Utterance 'Text word))))",
              "    (utt.synth utt)",
              "    (format t \"%s:\" word)",
              "    (mapcar (lambda (s) (format t \" %s\" (item.name s))) (utt.relation.items utt 'Segment))",
              "    (format t \"\\n\")))"]
    script += [f"(phones_of {scheme_string(word)})" for word in words]
    batch = scratch("voice") / "phones.scm"
    batch.write_text("\n".join(script) + "\n")
    phones = {}
    for line in run("festival", "--batch", batch).stdout.splitlines():
        word, colon, said = line.partition(":")
        if colon and word in words:
            phones[word] = [p for p in said.split() if p != "pau"]
    missing = [w for w in words if w not in phones]
    if missing:
        raise RuntimeError(f"festival gave no phones for {missing}")
    return phones


def spoken_words(text):
    """The words of a line as a listener writes them: lower case, numbers as words."""
    found = []
    for token in re.findall(r"[a-z0-9']+", text.lower().replace("-", " ")):
        found.append(NUMBER_WORDS[int(token)] if token.isdigit() else token.strip("'"))
    return [w for w in found if w]
