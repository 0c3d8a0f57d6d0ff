// The game's art drawn by the game's own SVG rasteriser: shapes, paths, gradients and groups. The
// default preset is kept, except what would change what that rasteriser sees: the viewBox and
// the size stay, and the gradients keep their own ids.
export default {
  multipass: true,
  floatPrecision: 2,
  plugins: [
    {
      name: 'preset-default',
      params: { overrides: { cleanupIds: false } },
    },
  ],
};
