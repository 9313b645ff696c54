# The game folders, one static library each, listed bottom up: a folder may include
# and link only the folders it names (and what they name), never one above it or
# beside it. scripts/check-layers reads these lines to check every #include, so this
# table is the one place the order is written.
tavrik_game_layer(storage)
tavrik_game_layer(game-flow DEPS storage)
tavrik_game_layer(level-objects DEPS game-flow)
tavrik_game_layer(player DEPS level-objects)
tavrik_game_layer(feedback DEPS player)
tavrik_game_layer(screens DEPS feedback)
tavrik_game_layer(leaderboard DEPS feedback)
tavrik_game_layer(level-generation DEPS screens leaderboard)
tavrik_game_layer(scenes DEPS level-generation)
tavrik_game_layer(tools DEPS scenes)
