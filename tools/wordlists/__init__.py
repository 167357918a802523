"""List-set makers of kestrom: word cutting, base word files, and the two set cores."""
