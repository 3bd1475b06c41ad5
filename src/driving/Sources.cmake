target_sources(game PRIVATE
)
