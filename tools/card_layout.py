"""Where things sit on a card, shared by the picture maker and the deck writer so a
counting marker lands on the thing the picture shows.

The game shows a card's picture centred 3.66 units above the card's origin; the
count layout is placed at the card's origin. Pictures are 512 px square and drawn
3.6 units wide."""

PICTURE_PX = 512
PICTURE_UNITS = 3.6
PIXELS_PER_UNIT = round(PICTURE_PX / PICTURE_UNITS, 2)
# A deck's cover picture on its category tile.
COVER_PIXELS_PER_UNIT = 320
PICTURE_CENTRE_Y = 3.66

# A single emoji fills this share of the picture: the artwork runs to the edges of
# its canvas, and a card needs some air around it.
SINGLE_FILL = 0.82
# The counted things share this square in the middle of the picture.
COUNT_AREA = 0.92

# Rows of things for each count, top row first: symmetric, dice-like groups a
# child can take in at a glance.
COUNT_ROWS = {
    1: [1], 2: [2], 3: [1, 2], 4: [2, 2], 5: [2, 1, 2],
    6: [3, 3], 7: [2, 3, 2], 8: [3, 2, 3], 9: [3, 3, 3], 10: [3, 4, 3],
}


def count_places(count):
    """The centres (x, y in pixels, y down) and the size in pixels of `count` things
    drawn in one picture."""
    rows = COUNT_ROWS[count]
    columns = max(rows)
    area = PICTURE_PX * COUNT_AREA
    cell = area / max(columns, len(rows))
    # Small counts get big things; larger ones keep a gap between neighbours.
    size = cell * (0.92 if count <= 2 else 0.86)
    if count == 1:
        size = PICTURE_PX * SINGLE_FILL
    top = (PICTURE_PX - cell * len(rows)) / 2
    places = []
    for row, in_row in enumerate(rows):
        y = top + cell * (row + 0.5)
        left = (PICTURE_PX - cell * in_row) / 2
        for column in range(in_row):
            places.append((left + cell * (column + 0.5), y))
    return places, size


def marker_position(pixel):
    """A picture pixel as a position relative to the card's origin, in world units."""
    x, y = pixel
    centre = PICTURE_PX / 2
    return [round((x - centre) / PIXELS_PER_UNIT, 3), round(PICTURE_CENTRE_Y + (centre - y) / PIXELS_PER_UNIT, 3), 0]
