"""Generators of the standard virtual human under Data/."""
